// Files held by a running program: an exclusive lock (flock) that the kernel drops however the
// holder ends, SIGKILL and crashes included, so a lock that can be taken belongs to no one
// living; and the private directory such files live in.
#pragma once

#include <string>

namespace platform {

class OwnerLock {
 public:
  OwnerLock() = default;
  explicit OwnerLock(int fd) : fd_(fd) {}
  ~OwnerLock() { Release(); }
  OwnerLock(OwnerLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  OwnerLock& operator=(OwnerLock&& other) noexcept;
  OwnerLock(const OwnerLock&) = delete;
  OwnerLock& operator=(const OwnerLock&) = delete;

  bool held() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Lets go of the lock; the file stays.
  void Release();

 private:
  int fd_ = -1;
};

enum class LockAnswer {
  kTaken,
  kBusy,     // another open file holds it: another process, or another open in this one
  kMissing,  // no such file (or it was removed while the lock was being taken)
  kFailed,   // the host refused; error says why
};
struct LockAttempt {
  LockAnswer answer = LockAnswer::kFailed;
  OwnerLock lock;
  std::string error;
};

// Makes a new file and locks it; an existing file of that name is left alone (kBusy).
LockAttempt CreateLockedFile(const std::string& path);
// Locks an existing regular file without waiting. A lock taken on a file that was removed or
// replaced meanwhile counts as kMissing, so two takers never both hold what the path names.
LockAttempt TryLockFile(const std::string& path);

// The directory and its missing parents, made readable by the user alone (0700). Fails when
// the path names something that is not a directory of the user's own, which others could fill.
struct DirectoryResult {
  bool ok = false;
  std::string error;  // the host's reason when !ok
};
DirectoryResult MakePrivateDirectory(const std::string& path);

// A regular file of the user's own, not a link to one.
bool IsOwnRegularFile(const std::string& path);

// Removes a file; a missing one counts as removed.
bool RemoveFile(const std::string& path);

}  // namespace platform
