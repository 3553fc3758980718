// DOS file services on the host: letter case, lookup of case variants, existence, reading,
// atomic replace and the current directory. Failures carry the host's reason.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Upper-cases the letters a-z of the last path component only; directories stay as spelled.
std::string UpperCaseFileName(const std::string& path);

// The path itself when it exists, else a sibling whose last component differs only in letter
// case, else the path unchanged.
std::string ResolveCaseVariant(const std::string& path);

// The DOS attribute query: true when the path (or a case variant) names a regular file.
bool FileExists(const std::string& path);

struct FileStart {
  bool ok = false;
  std::string bytes;  // the file's first read_limit bytes (all of it when shorter), when ok
  std::string error;  // the host's reason, e.g. "Permission denied"
};
// Reads a regular file (or its case variant): its first read_limit bytes, what the file's format
// can need, so that no file, however large, stalls its reader.
FileStart ReadFileStart(const std::string& path, size_t read_limit);

struct OpenResult {
  std::unique_ptr<std::istream> stream;  // binary; null on failure
  std::string error;                     // the host's reason, e.g. "Permission denied"
};
// ReadFileStart as a stream (dos_files_stream.cpp).
OpenResult OpenForReading(const std::string& path, size_t read_limit);

struct ReplaceResult {
  bool ok = false;
  std::string error;  // the host's reason when !ok
};
// How the new content waits for its name. kNamed is what a file system without unnamed files
// (O_TMPFILE) gets anyway: a hidden ".NAME.XXXXXX" beside the file.
enum class TemporaryFile { kUnnamedWherePossible, kNamed };

// A hold on one existing file against every other writer of ours (glyphin, kav, kavconv, in
// any number of processes): a read-modify-write done under it loses no other run's update. It
// survives the file being replaced by a rename: whoever waited checks, once it holds the lock,
// that the name still names the file it locked, and takes the new one where it does not.
class FileLock {
 public:
  FileLock() = default;  // holds nothing
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();
  bool held() const { return fd_ >= 0; }
  int fd() const { return fd_; }  // the locked file, open for reading where it may be read

 private:
  friend FileLock LockFileForUpdate(const std::string& path);
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Waits until no other writer holds the file the path names (or its case variant; links
// followed by the replace's rule) and holds it. A name not yet taken, or one a replace would
// refuse, holds nothing: the replace itself then says why.
FileLock LockFileForUpdate(const std::string& path);

// Writes bytes to a temporary file in the same directory, flushes and renames it over the old
// file (over a case variant, if that is what exists). Only a regular file is replaced, every
// link on the way is followed only when it belongs to the user or to its directory's owner, and
// a file the user may not write is refused. A file with several hard links, one whose owner the
// new file cannot take, or one in a directory the user may not write, is written in place
// instead, as safely: the room is taken before any old byte is overwritten, and a failed write
// puts the old content back. The file is held (FileLock) while it is written; `held`, when it
// holds this very file, is used instead of waiting for a hold of its own. A failure leaves the
// old file as it was, and neither a failure nor a kill (of the process or of its group) leaves
// a torn file or a temporary file behind.
ReplaceResult ReplaceFileAtomically(const std::string& path, const std::string& bytes,
                                    TemporaryFile temporary = TemporaryFile::kUnnamedWherePossible,
                                    const FileLock* held = nullptr);

// Writes all of bytes to an open file or standard stream, again after a short write or a
// signal; false on an error (errno tells which).
bool WriteAll(int fd, std::string_view bytes);

// The current directory, as the host spells it (no trailing "/" except for the root).
std::string CurrentDirectory();

}  // namespace platform
