// The recovery copy kept current with the work, the copies other kavs left, and the listing
// that --recover prints.
//
// A kav's copy is two files in the recovery directory: NAME.LCK, made first and locked for as
// long as the kav lives, and NAME.C, the icon file, replaced atomically at every write as a save
// is. They go in the other order. A copy whose lock can be taken belongs to a kav that has ended,
// however it ended; whoever holds that lock may offer it, discard it or let it be.
#include "editor/recovery_copy.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <random>
#include <sstream>
#include <utility>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "icon/icon_source_file.h"
#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/owner_lock.h"
#include "platform/dos/terminal_name.h"
#include "platform/pc/machine.h"

namespace editor {
namespace {

// The shortest gap between two writes while a stroke goes on. KeepRecoveryCopy answers with what
// is left of it: 400 ms after the last write it answers 600.
constexpr int64_t kStrokeWritePause_ms = 1000;
constexpr const char* kCopyEnd = ".C";
constexpr const char* kLockEnd = ".LCK";
// RecoveryCopyText writes this line and ReadRecoveryCopy knows a copy by it, so changing the words
// makes the copies already on disk unreadable to the new program.
constexpr const char* kTrailerFirstLine = "/* Recovery copy of unsaved work, kept by kav";

// Only differences of this clock are used, and setting the system time cannot stretch or cut the
// pause between writes.
int64_t SteadyClock() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The time stored in a copy has to mean the same to another process and after a restart, which the
// steady clock does not promise.
int64_t WallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// What this kav keeps.
struct OwnCopy {
  // Set together with the lock by HaveOwnLock and cleared by RemoveRecoveryCopy, so a stem that is
  // not empty means the lock is held.
  std::string stem;  // DIR/KXXXXXXX, "" while there is no copy
  platform::OwnerLock lock;
  bool written = false;  // NAME.C holds written_icon for written_for
  icon::Icon written_icon;
  std::string written_for;
  int64_t last_write_ms = 0;
  // Lets the first write go at once: last_write_ms starts at 0 and says nothing until a write has
  // been tried.
  bool ever_written = false;
  bool failure_said = false;  // since the last write that worked
  bool failure_box_due = false;
  std::string failed_path, failure;
};

struct RecoveryState {
  // Set even when the search finds no home, so the search and its message on standard error come
  // once.
  bool directory_found = false;
  std::string directory;
  OwnCopy own;
  // Copies of ended kavs held for the offer, by path.
  std::vector<std::pair<std::string, platform::OwnerLock>> held;
  int64_t (*clock)() = SteadyClock;
};

RecoveryState& State() {
  static RecoveryState state;
  return state;
}

// The size is compared first because the subtraction would wrap round for a text shorter than the
// end.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The path must end in kCopyEnd, as those from CopyFiles do: DIR/K0001A2B.C gives DIR/K0001A2B.
std::string StemOf(const std::string& copy_path) {
  return copy_path.substr(0, copy_path.size() - std::string(kCopyEnd).size());
}

// $HOME, or without one the user's entry in the password file; "" when neither is a path.
std::string HomeDirectory() {
  // A HOME that is set but empty or relative gives "" here; the password file is asked only when
  // HOME is not set at all.
  if (const char* home = std::getenv("HOME")) return home[0] == '/' ? home : "";
  if (const passwd* entry = ::getpwuid(::geteuid());
      entry && entry->pw_dir && entry->pw_dir[0] == '/')
    return entry->pw_dir;
  return "";
}

// A path byte that could end the comment or a line, and "%" itself, go as %XX.
std::string EscapePath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : path) {
    // Where char is signed, a byte from 0x80 up would be negative and pass for a control
    // character; as unsigned it goes through unescaped.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '%' || c == '*') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string UnescapePath(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A "%" without two hex digits after it stays as it is, so "a%2" comes back unchanged. "%25"
    // gives 2 * 16 + 5 = 37, which is "%", and the skip keeps that result from being read as the
    // start of another escape.
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
        HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string ThisKav() {
  // Zeroed, and offered to gethostname one byte short, so that a name cut off at the end is still
  // terminated.
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return "kav 1.04, process " + std::to_string(::getpid()) + " on " + host;
}

// Kavs started in different directories must name the same file alike, since copies are matched by
// comparing these strings. An empty name stays empty and stands for unnamed work.
std::string AbsoluteFor(const std::string& file) {
  if (file.empty() || file[0] == '/') return file;
  return platform::PathInDirectory(
      StartUpDirectory.empty() ? platform::CurrentDirectory() : StartUpDirectory, file);
}

// The path and reason are renewed at each failure, but the message and the box come once until a
// write works again. The box is only marked as due here, because a write can fail in the middle of
// a stroke.
void NoteFailure(const std::string& path, const std::string& reason) {
  OwnCopy& own = State().own;
  own.failed_path = path;
  own.failure = reason;
  if (own.failure_said) return;
  own.failure_said = true;
  own.failure_box_due = true;
  std::cerr << "kav: no recovery copy can be kept in " << platform::ForTerminal(path) << " ("
            << reason << "); the work is safe only once it is saved\n";
}

// The box waits until no stroke is in progress.
void ShowDueFailureBox() {
  OwnCopy& own = State().own;
  if (!own.failure_box_due) return;
  // Cleared before the box goes up, so a call made while it shows would find nothing due.
  own.failure_box_due = false;
  toolkit::ShowCriticalError(own.failed_path, own.failure);
}

// This kav's lock, made under a fresh name the first time a copy is needed.
bool HaveOwnLock() {
  RecoveryState& state = State();
  // Later writes keep the name and lock of the first one.
  if (!state.own.stem.empty()) return true;
  const std::string directory = RecoveryDirectory();
  if (directory.empty()) return false;
  const platform::DirectoryResult made = platform::MakePrivateDirectory(directory);
  if (!made.ok) {
    NoteFailure(directory, made.error);
    return false;
  }
  std::random_device random;
  platform::LockAttempt attempt;
  // A name already in use, by its copy or by a busy lock, costs one try and another is drawn. Any
  // other refusal would meet the next name as well, so it ends the loop.
  for (int tries = 0; tries < 16; ++tries) {
    // A name by the icon file rule, K and seven hex digits, so that every tool that opens an
    // icon file opens it as it stands.
    char name[16];
    // The mask keeps 28 bits, which are seven hex digits with leading zeros: 0x1A2B gives
    // K0001A2B.
    std::snprintf(name, sizeof name, "K%07X", static_cast<unsigned>(random()) & 0xFFFFFFFu);
    const std::string stem = platform::PathInDirectory(directory, name);
    if (platform::FileExists(stem + kCopyEnd)) continue;  // another kav's copy, its lock gone
    attempt = platform::CreateLockedFile(stem + kLockEnd);
    if (attempt.answer == platform::LockAnswer::kTaken && platform::FileExists(stem + kCopyEnd)) {
      platform::RemoveFile(stem + kLockEnd);  // its copy came between the look and the lock
      continue;
    }
    if (attempt.answer == platform::LockAnswer::kTaken) {
      state.own.stem = stem;
      // Moved into the state because the lock has to last as long as the copy does, not just until
      // this function returns.
      state.own.lock = std::move(attempt.lock);
      return true;
    }
    if (attempt.answer != platform::LockAnswer::kBusy) break;
  }
  NoteFailure(directory, attempt.error);
  return false;
}

bool CopyIsCurrent() {
  const OwnCopy& own = State().own;
  // The file name counts as well as the picture: the same icon under a new name needs a new copy,
  // or it would be offered back for the old file.
  return own.written && own.written_icon == IconBitmap && own.written_for == CurrentFilePath;
}

bool WriteCopy() {
  OwnCopy& own = State().own;
  // Noted before the attempt, so that a failing write is paced during a stroke like one that
  // works.
  own.last_write_ms = State().clock();
  own.ever_written = true;
  if (!HaveOwnLock()) return false;
  const std::string path = own.stem + kCopyEnd;
  const platform::ReplaceResult replaced = platform::ReplaceFileAtomically(
      path, RecoveryCopyText(IconBitmap, AbsoluteFor(CurrentFilePath), WallClockMs(), ThisKav()));
  if (!replaced.ok) {
    NoteFailure(path, replaced.error);
    return false;
  }
  // Recorded only after the file is in place. After a failure CopyIsCurrent goes on comparing with
  // the last good copy, and a later pass tries again.
  own.written = true;
  own.written_icon = IconBitmap;
  own.written_for = CurrentFilePath;
  // A failure after this one is news again, and a box still due for an earlier failure is dropped
  // because the work is now kept.
  own.failure_said = false;
  own.failure_box_due = false;
  return true;
}

// The left button held: a stroke, a selection dragged, anything that changes the icon as the
// pointer moves.
bool StrokeInProgress() {
  return platform::HaveCurrentMachine() && (platform::CurrentMachine().buttons() & 1) != 0;
}

bool IsHeld(const std::string& path) {
  for (const auto& held : State().held)
    if (held.first == path) return true;
  return false;
}

// Every copy file of the user's own in the recovery directory but this kav's own.
std::vector<std::string> CopyFiles() {
  std::vector<std::string> paths;
  const std::string directory = RecoveryDirectory();
  if (directory.empty()) return paths;
  for (const platform::DirectoryEntry& entry : platform::ListDirectory(directory).entries) {
    if (entry.is_directory || !EndsWith(entry.name, kCopyEnd)) continue;
    const std::string path = platform::PathInDirectory(directory, entry.name);
    // While this kav has no copy its stem is empty and matches no path, so nothing is left out on
    // that account.
    if (StemOf(path) == State().own.stem || !platform::IsOwnRegularFile(path)) continue;
    paths.push_back(path);
  }
  return paths;
}

// The lock of a copy found in the directory; a copy that lost its lock file gets a new one.
platform::LockAttempt LockCopy(const std::string& copy_path) {
  const std::string lock_path = StemOf(copy_path) + kLockEnd;
  platform::LockAttempt attempt = platform::TryLockFile(lock_path);
  // The copy is looked for again before a lock file is made: another kav may have discarded both
  // files since the listing, and a new lock would then stand alone.
  if (attempt.answer == platform::LockAnswer::kMissing && platform::FileExists(copy_path))
    attempt = platform::CreateLockedFile(lock_path);
  return attempt;
}

// Lock files of kavs that ended without a copy (killed before their first write).
void RemoveOrphanLocks() {
  const std::string directory = RecoveryDirectory();
  for (const platform::DirectoryEntry& entry : platform::ListDirectory(directory).entries) {
    if (entry.is_directory || !EndsWith(entry.name, kLockEnd)) continue;
    const std::string lock_path = platform::PathInDirectory(directory, entry.name);
    const std::string stem = lock_path.substr(0, lock_path.size() - std::string(kLockEnd).size());
    if (stem == State().own.stem || platform::FileExists(stem + kCopyEnd) ||
        !platform::IsOwnRegularFile(lock_path))
      continue;
    // A living kav that has its lock but has not yet written its copy answers busy here, and its
    // lock file stays.
    platform::LockAttempt attempt = platform::TryLockFile(lock_path);
    // Looked at again under the lock, since the kav may have written its first copy and ended
    // after the look above. That copy must keep its lock file.
    if (attempt.answer == platform::LockAnswer::kTaken && !platform::FileExists(stem + kCopyEnd))
      platform::RemoveFile(lock_path);
  }
}

std::string LocalTime(int64_t ms) {
  const std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  ::localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace

std::string RecoveryDirectory() {
  RecoveryState& state = State();
  if (state.directory_found) return state.directory;
  state.directory_found = true;
  // A relative XDG_STATE_HOME is passed over and the home directory used. The directory is only
  // named here; HaveOwnLock makes it when the first copy is needed.
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') {
    state.directory = std::string(xdg) + "/kav/recovery";
  } else if (const std::string home = HomeDirectory(); !home.empty()) {
    state.directory = home + "/.local/state/kav/recovery";
  } else {
    std::cerr << "kav: no home directory (HOME is not an absolute path), so no recovery copy is "
                 "kept; the work is safe only once it is saved\n";
  }
  return state.directory;
}

// The trailer's layout is shared with ReadRecoveryCopy, which looks for a new line, three spaces,
// the key, a colon and a space. Change both together.
std::string RecoveryCopyText(const icon::Icon& picture, const std::string& for_file,
                             int64_t saved_at_ms, const std::string& by) {
  const std::string name = for_file.empty() ? "UNNAMED" : icon::FormIconFilePath(for_file).name;
  std::string text = icon::IconSourceText(picture, name);
  const std::time_t t = static_cast<std::time_t>(saved_at_ms / 1000);
  std::tm utc{};
  ::gmtime_r(&t, &utc);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
  text += std::string(kTrailerFirstLine) + " until it is saved or given up.\r\n";
  text += "   for: " + EscapePath(for_file) + "\r\n";
  // The reader takes the milliseconds only; the date in brackets is for people who open the file.
  text += "   at: " + std::to_string(saved_at_ms) + " ms (" + when + ")\r\n";
  text += "   by: " + EscapePath(by) + "\r\n";
  text += "*/\r\n";
  return text;
}

// On false the copy may already be partly filled, so callers must not use it. The trailer has to
// lie within the first kIconFileReadLimit bytes to be found.
bool ReadRecoveryCopy(const std::string& path, RecoveryCopy& copy) {
  const platform::FileStart start = platform::ReadFileStart(path, icon::kIconFileReadLimit);
  if (!start.ok) return false;
  const size_t trailer = start.bytes.find(kTrailerFirstLine);
  if (trailer == std::string::npos) return false;
  std::istringstream text(start.bytes);
  if (!icon::ReadIconSource(text, copy.icon)) return false;
  copy.path = path;
  const auto field = [&](const std::string& key, std::string& value) {
    // The search starts at the trailer, so nothing in the icon's own text is taken for a field.
    // EscapePath leaves no line break in a path, so a file name cannot pass for a field line
    // either.
    const size_t at = start.bytes.find("\n   " + key + ": ", trailer);
    if (at == std::string::npos) return false;
    // Steps over the line feed and three spaces (4), the key, and the colon and space (2): for the
    // key "for" that is 9 characters.
    const size_t from = at + 4 + key.size() + 2;
    const size_t end = start.bytes.find_first_of("\r\n", from);
    value = start.bytes.substr(from, end == std::string::npos ? std::string::npos : end - from);
    return true;
  };
  std::string for_file, at, by;
  if (!field("for", for_file) || !field("at", at) || !field("by", by)) return false;
  copy.for_file = UnescapePath(for_file);
  // Reading stops at the blank before "ms".
  copy.saved_at_ms = std::strtoll(at.c_str(), nullptr, 10);
  copy.by = UnescapePath(by);
  return true;
}

int KeepRecoveryCopy() {
  if (ModifiedFlag == 0) {
    RemoveRecoveryCopy();
    return -1;
  }
  if (CopyIsCurrent()) {
    ShowDueFailureBox();
    return -1;
  }
  if (RecoveryDirectory().empty()) return -1;
  const bool stroke = StrokeInProgress();
  const OwnCopy& own = State().own;
  const int64_t since_ms = State().clock() - own.last_write_ms;
  // 400 ms into the pause this answers 600, and the caller is to come back then. Outside a stroke
  // there is no wait, so each finished step is written in the pass that ends it.
  if (stroke && own.ever_written && since_ms < kStrokeWritePause_ms)
    return static_cast<int>(kStrokeWritePause_ms - since_ms);
  const bool written = WriteCopy();
  // After a failure in a stroke another try is due in a second. The box is left for a pass with
  // the button up.
  if (stroke) return written ? -1 : static_cast<int>(kStrokeWritePause_ms);
  ShowDueFailureBox();
  return -1;
}

// Shows no box on failure, which stays noted for whoever reports it: a later KeepRecoveryCopy, or
// KeepRecoveryCopyAtBreak on standard error.
void WriteRecoveryCopyNow() {
  if (ModifiedFlag == 0 || CopyIsCurrent() || RecoveryDirectory().empty()) return;
  WriteCopy();
}

void RemoveRecoveryCopy() {
  OwnCopy& own = State().own;
  if (own.stem.empty()) return;
  // The copy goes first and the lock is let go last. A kill between the two removals leaves only a
  // lone lock file, which RemoveOrphanLocks clears at a later start, and no other kav can take the
  // copy while it is being removed.
  platform::RemoveFile(own.stem + kCopyEnd);
  platform::RemoveFile(own.stem + kLockEnd);
  own.lock.Release();
  own.stem.clear();
  // Makes CopyIsCurrent false, so the next unsaved change is written even if the icon is the same
  // as before. It gets a fresh name, as the stem is empty.
  own.written = false;
}

void KeepRecoveryCopyAtBreak() {
  if (ModifiedFlag == 0) {
    RemoveRecoveryCopy();
    return;
  }
  WriteRecoveryCopyNow();
  const OwnCopy& own = State().own;
  // True both when the write just worked and when the copy was already up to date, since
  // WriteRecoveryCopyNow does nothing in the second case.
  if (CopyIsCurrent())
    std::cerr << "kav: the unsaved icon is kept in " << platform::ForTerminal(own.stem + kCopyEnd)
              << "; the next kav offers it back\n";
  else if (!own.failed_path.empty())
    std::cerr << "kav: the unsaved icon could not be kept in "
              << platform::ForTerminal(own.failed_path) << " (" << own.failure << ")\n";
  else
    std::cerr << "kav: the unsaved icon could not be kept: there is no home directory\n";
}

std::string OwnRecoveryCopyPath() {
  const OwnCopy& own = State().own;
  return own.written ? own.stem + kCopyEnd : "";
}

// Each copy is read only after its lock is taken, so no living kav is replacing it meanwhile. One
// that cannot be read stays on disk and is not held.
std::vector<RecoveryCopy> TakeEndedKavsCopies(const std::string& first_for) {
  std::vector<RecoveryCopy> copies;
  if (RecoveryDirectory().empty()) return copies;
  RemoveOrphanLocks();
  for (const std::string& path : CopyFiles()) {
    if (IsHeld(path)) continue;
    platform::LockAttempt attempt = LockCopy(path);
    if (attempt.answer != platform::LockAnswer::kTaken) continue;  // its kav lives
    RecoveryCopy copy;
    if (!ReadRecoveryCopy(path, copy)) continue;
    copies.push_back(std::move(copy));
    // Kept under the same path as the copy returned, by which DiscardEndedCopy and
    // LetGoOfEndedCopy find the lock again.
    State().held.emplace_back(path, std::move(attempt.lock));
  }
  // With first_for A.C, copies of A.C from 100 and 200 and of B.C from 300 come out as A.C 200,
  // A.C 100, B.C 300. The path settles equal times.
  std::stable_sort(copies.begin(), copies.end(), [&](const RecoveryCopy& a, const RecoveryCopy& b) {
    const bool a_first = !first_for.empty() && a.for_file == first_for;
    const bool b_first = !first_for.empty() && b.for_file == first_for;
    if (a_first != b_first) return a_first;
    if (a.saved_at_ms != b.saved_at_ms) return a.saved_at_ms > b.saved_at_ms;
    return a.path < b.path;
  });
  return copies;
}

// Does nothing for a path that is not held. Both files are removed while the lock is still held,
// and erasing the entry then lets it go.
void DiscardEndedCopy(const std::string& path) {
  auto& held = State().held;
  for (auto it = held.begin(); it != held.end(); ++it) {
    if (it->first != path) continue;
    platform::RemoveFile(path);
    platform::RemoveFile(StemOf(path) + kLockEnd);
    held.erase(it);
    return;
  }
}

// Only the lock is given up; both files stay, so a later start can take the copy again.
void LetGoOfEndedCopy(const std::string& path) {
  auto& held = State().held;
  held.erase(std::remove_if(held.begin(), held.end(),
                            [&](const auto& entry) { return entry.first == path; }),
             held.end());
}

void LetGoOfEndedCopies() {
  State().held.clear();
}

std::string AbsoluteFilePath(const std::string& file) {
  return AbsoluteFor(file);
}

// Held copies are skipped because their kavs have ended, though their locks would look busy or not
// by this kav's own hold. The lock file is tried directly, not through LockCopy, so that a mere
// question makes no new lock file.
bool FileOpenInAnotherKav(const std::string& given) {
  const std::string file = AbsoluteFor(given);
  if (file.empty() || RecoveryDirectory().empty()) return false;
  for (const std::string& path : CopyFiles()) {
    RecoveryCopy copy;
    if (IsHeld(path) || !ReadRecoveryCopy(path, copy) || copy.for_file != file) continue;
    if (platform::TryLockFile(StemOf(path) + kLockEnd).answer == platform::LockAnswer::kBusy)
      return true;
  }
  return false;
}

bool AnswerRecoverList(int argc, char** argv, std::ostream& out) {
  bool asked = false;
  // The option counts anywhere after the program name, and null arguments are passed over.
  for (int i = 1; i < argc; ++i) asked |= argv[i] && std::string(argv[i]) == "--recover";
  if (!asked) return false;
  const std::string directory = RecoveryDirectory();
  struct Listed {
    RecoveryCopy copy;
    bool living;
  };
  std::vector<Listed> listed;
  for (const std::string& path : CopyFiles()) {
    Listed entry;
    if (!ReadRecoveryCopy(path, entry.copy)) continue;
    // The lock, if taken, lasts only for this statement, so listing the copies does not keep
    // another kav from offering them.
    entry.living = LockCopy(path).answer == platform::LockAnswer::kBusy;
    listed.push_back(std::move(entry));
  }
  std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    return a.copy.saved_at_ms > b.copy.saved_at_ms;
  });
  if (listed.empty()) {
    out << "No recovery copies"
        << (directory.empty() ? std::string(" (no home directory)")
                              : " in " + platform::ForTerminal(directory))
        << "\n";
  }
  for (const Listed& entry : listed) {
    out << LocalTime(entry.copy.saved_at_ms) << "  "
        << (entry.living ? "kept by a running kav" : "offered at the next start") << "  "
        << (entry.copy.for_file.empty() ? "(unnamed)" : platform::ForTerminal(entry.copy.for_file))
        << "  " << platform::ForTerminal(entry.copy.path) << "\n";
  }
  out.flush();
  return true;
}

std::string RecoveryCopyTime(const RecoveryCopy& copy) {
  return LocalTime(copy.saved_at_ms);
}

// Null brings the steady clock back.
void SetRecoveryClock(int64_t (*now_ms)()) {
  State().clock = now_ms ? now_ms : SteadyClock;
}

// The fresh state replaces the old one whole: locks, held copies, the directory found and any
// clock set by a test. Files on disk are not removed.
void ResetRecoveryCopy() {
  State() = RecoveryState{};
}

}  // namespace editor
