// The recovery copy: while the icon holds unsaved work, every running kav keeps it, current to
// the last step, in a file of its own in the recovery directory, locked for as long as that kav
// lives. A kav that ends without asking (a kill, a crash, the display gone) leaves its copy,
// and the next kav offers it back.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "icon/icon_bitmap.h"
#include "toolkit/toolkit.h"

namespace editor {

// A copy as it stands in the recovery directory. The file is an ordinary icon file; after the
// icon it says whose work it is.
struct RecoveryCopy {
  std::string path;         // the copy itself, KXXXXXXX.C
  std::string for_file;     // the absolute path of the icon file it belongs to; empty: unnamed work
  int64_t saved_at_ms = 0;  // milliseconds since 1970
  std::string by;           // the kav that kept it: version, process, machine
  icon::Icon icon;
};

// $XDG_STATE_HOME/kav/recovery, else ~/.local/state/kav/recovery; "" when no home is usable
// (standard error says so, once).
std::string RecoveryDirectory();

// The copy's bytes: the icon file for `for_file` (its name in the declaration), then the lines
// that tell whose it is.
std::string RecoveryCopyText(const icon::Icon& picture, const std::string& for_file,
                             int64_t saved_at_ms, const std::string& by);
// False for a file that is not a recovery copy.
bool ReadRecoveryCopy(const std::string& path, RecoveryCopy& copy);

// Runs at the end of every event pass: writes the copy when the work is unsaved and differs
// from what the copy holds, removes it when nothing is unsaved. During a stroke it writes at most
// once a second, and answers when the next write is due (ms; -1: none is due).
int KeepRecoveryCopy();
// The copy made current now, whatever the stroke (before an end at once).
void WriteRecoveryCopyNow();
// The copy and its lock go: the work was saved or given up, or the run ends with nothing unsaved.
void RemoveRecoveryCopy();
// Ctrl-C, Ctrl-Break, a signal or the display gone: the copy is left, current, and standard
// error names it.
void KeepRecoveryCopyAtBreak();
// This kav's copy, "" while it keeps none.
std::string OwnRecoveryCopyPath();

// The copies of kavs that have ended, each locked by this kav until it lets go: those for
// `first_for` (an absolute path, may be empty) first, then the newest first.
std::vector<RecoveryCopy> TakeEndedKavsCopies(const std::string& first_for);
// What becomes of a taken copy: removed with its lock, or left for a later start.
void DiscardEndedCopy(const std::string& path);
void LetGoOfEndedCopy(const std::string& path);
void LetGoOfEndedCopies();
// A file's path as a copy names it: absolute, from the directory kav started in.
std::string AbsoluteFilePath(const std::string& file);

// Start-up's offer: a box for each copy of an ended kav, one at a time (recover, discard,
// later), then `then`. A recovered copy stops the offer; the others wait for the next start.
void OfferRecoveryCopies(void (*then)());
bool RecoveredAtStart();
// When the copy was kept, in local time: "2027-01-03 12:14".
std::string RecoveryCopyTime(const RecoveryCopy& copy);
// A living kav other than this one keeps unsaved work for the file.
bool FileOpenInAnotherKav(const std::string& file);
// After a load: "SMILE.C is open in another kav" when it is, in a box; the load stands.
void SayIfOpenInAnotherKav(const std::string& file);

// "--recover" on the command line: the copies listed on `out`; true when it was there.
bool AnswerRecoverList(int argc, char** argv, std::ostream& out);

// For tests: the clock that paces the copy during a stroke (ms, steady), and a fresh start
// (locks let go, nothing written, nothing said).
void SetRecoveryClock(int64_t (*now_ms)());
void ResetRecoveryCopy();
void ResetRecoveryOffer();

}  // namespace editor
