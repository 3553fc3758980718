// Locked files and the private directory they live in.
#include "platform/dos/owner_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

std::string Reason(int error_number) {
  return std::strerror(error_number);
}

// The lock on an open file, or why not; the file is closed unless taken.
LockAttempt LockOpened(int fd) {
  LockAttempt attempt;
  if (fd < 0) {
    attempt.answer = errno == ENOENT ? LockAnswer::kMissing : LockAnswer::kFailed;
    attempt.error = Reason(errno);
    return attempt;
  }
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int error = errno;
    ::close(fd);
    attempt.answer = error == EWOULDBLOCK ? LockAnswer::kBusy : LockAnswer::kFailed;
    attempt.error = Reason(error);
    return attempt;
  }
  attempt.answer = LockAnswer::kTaken;
  attempt.lock = OwnerLock(fd);
  return attempt;
}

}  // namespace

OwnerLock& OwnerLock::operator=(OwnerLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void OwnerLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor of the open file drops its lock
  fd_ = -1;
}

LockAttempt CreateLockedFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    LockAttempt attempt;
    attempt.answer = errno == EEXIST ? LockAnswer::kBusy : LockAnswer::kFailed;
    attempt.error = Reason(errno);
    return attempt;
  }
  return LockOpened(fd);
}

LockAttempt TryLockFile(const std::string& path) {
  LockAttempt attempt =
      LockOpened(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (attempt.answer != LockAnswer::kTaken) return attempt;
  // The holder removes its file while it holds the lock; a taker that opened the file before
  // the removal gets the lock on a file that no longer has the name.
  struct stat held, named;
  if (::fstat(attempt.lock.fd(), &held) != 0 || ::lstat(path.c_str(), &named) != 0 ||
      held.st_dev != named.st_dev || held.st_ino != named.st_ino || !S_ISREG(held.st_mode)) {
    attempt.lock.Release();
    attempt.answer = LockAnswer::kMissing;
    attempt.error = Reason(ENOENT);
  }
  return attempt;
}

DirectoryResult MakePrivateDirectory(const std::string& path) {
  DirectoryResult result;
  if (path.empty() || path[0] != '/') {
    result.error = "Not an absolute path";
    return result;
  }
  // Each missing part is made in turn; only the parts made here get 0700 from us, the last
  // one is checked whoever made it.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      result.error = Reason(errno);
      return result;
    }
    if (slash == std::string::npos) break;
  }
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) {
    result.error = Reason(errno);
    return result;
  }
  if (!S_ISDIR(info.st_mode)) {
    result.error = Reason(ENOTDIR);
    return result;
  }
  if (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
    // Another user's directory, or one that others may write into.
    if (info.st_uid != ::geteuid() || ::chmod(path.c_str(), 0700) != 0) {
      result.error = "Not a private directory of the user's own";
      return result;
    }
  }
  result.ok = true;
  return result;
}

bool IsOwnRegularFile(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

bool RemoveFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace platform
