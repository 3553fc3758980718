// DOS file services on the host: the last path component is matched without regard to letter
// case when the exact name is missing, and every file is replaced so that a failed or killed
// save never damages the old one or leaves anything behind.
//
// A replace: find the target (following only links the user may trust, on every component of
// the path, refusing anything but a regular file), hold it against other writers, open the old
// file for writing (so the host refuses what a direct write would), write the new content into
// an unnamed file in the same directory, flush it, and give it the name by rename. Where a rename
// would change what the file is (more hard links, an owner we cannot give the new file) or the
// directory takes no new file, the content is written into the old file instead. Every step a
// kill must not cut runs to its end in a child of its own process group.
#include "platform/dos/dos_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

#include "platform/dos/private/file_batch_flush.h"

// The sanitizers' runtimes do not follow a child that shares our memory on a stack of its own:
// their builds fork the child of RunToTheEnd instead.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KAV_CHILD_FORKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define KAV_CHILD_FORKS 1
#endif
#endif
#ifndef KAV_CHILD_FORKS
#define KAV_CHILD_FORKS 0
#endif

#ifdef __EMSCRIPTEN__
// In a browser (Emscripten's file system) an unnamed file cannot be opened (EISDIR), so every
// replace takes a hidden name and the rename; nor are there calls for child processes, random
// bytes, reserved room or a rename that keeps a taken name. These answer as a host without them
// would, and the code below takes its fallbacks: the steps run here, the clock mixes the hidden
// name, the plain rename. One page runs one kav, so no other writer races it.
#define RENAME_NOREPLACE 1
extern "C" {
int renameat2(int, const char*, int, const char*, unsigned) {
  errno = ENOSYS;
  return -1;
}
int clone(int (*)(void*), void*, int, void*, ...) {
  errno = ENOSYS;
  return -1;
}
ssize_t getrandom(void*, size_t, unsigned) {
  errno = ENOSYS;
  return -1;
}
int fallocate(int, int, off_t, off_t) {
  errno = EOPNOTSUPP;
  return -1;
}
}
#endif

namespace platform {

namespace {

// The host's own words for an error, "File name too long" and the like.
std::string Reason(int error_number) {
  return std::strerror(error_number);
}

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

struct SplitPath {
  std::string directory;  // with its trailing "/", or empty for the current directory
  std::string last;
};

SplitPath SplitLast(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// A file descriptor that closes itself.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
};

std::string NotRegularReason(mode_t mode) {
  if (S_ISDIR(mode)) return Reason(EISDIR);
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "Not a regular file (a device)";
  if (S_ISFIFO(mode)) return "Not a regular file (a named pipe)";
  if (S_ISSOCK(mode)) return "Not a regular file (a socket)";
  return "Not a regular file";
}

constexpr char kForeignLink[] = "Link owned by another user, not followed";
constexpr int kMostLinks = 40;  // as many as the kernel follows in one lookup

// What a replace writes: a name in a directory held open, at the end of the links it may follow.
struct Target {
  FileDescriptor directory;
  std::string name;
  bool exists = false;
  std::string error;  // why nothing may be written, when set
};

// The kernel's protected_symlinks rule, applied wherever a link stands: a link is followed only
// when it belongs to the user or to the owner of the directory it stands in. A link planted by
// anyone else (KAV.CFG, or a directory on the way, pointing at another user's file) is refused.
bool LinkIsTrusted(const struct stat& link, int directory) {
  if (link.st_uid == ::geteuid()) return true;
  struct stat directory_info;
  return ::fstat(directory, &directory_info) == 0 && link.st_uid == directory_info.st_uid;
}

// The text of the link `name` in `directory`; an error number when it cannot be read.
int ReadLink(int directory, const char* name, std::string& text) {
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t length = ::readlinkat(directory, name, buffer.data(), buffer.size());
  if (length < 0) return errno;
  if (static_cast<size_t>(length) >= buffer.size()) return ENAMETOOLONG;
  if (length == 0) return ENOENT;
  text.assign(buffer.data(), static_cast<size_t>(length));
  return 0;
}

// Opens the directory `path` names from `start`, one component at a time, as the kernel's
// lookup would, but judging each link on the way by the rule above. `links` counts the links
// followed in the whole lookup. The error is the host's reason, or kForeignLink.
FileDescriptor OpenDirectory(int start, const std::string& path, int& links, std::string& error) {
  FileDescriptor current(::openat(path.starts_with('/') ? AT_FDCWD : start,
                                  path.starts_with('/') ? "/" : ".",
                                  O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!current) {
    error = Reason(errno);
    return {};
  }
  size_t at = 0;
  while (at < path.size()) {
    const size_t slash = std::min(path.find('/', at), path.size());
    const std::string component = path.substr(at, slash - at);
    at = slash + 1;
    if (component.empty() || component == ".") continue;
    struct stat info;
    if (::fstatat(current.get(), component.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      error = Reason(errno);
      return {};
    }
    if (S_ISLNK(info.st_mode)) {
      if (!LinkIsTrusted(info, current.get())) {
        error = kForeignLink;
        return {};
      }
      if (++links > kMostLinks) {
        error = Reason(ELOOP);
        return {};
      }
      std::string text;
      if (const int read_error = ReadLink(current.get(), component.c_str(), text)) {
        error = Reason(read_error);
        return {};
      }
      current = OpenDirectory(current.get(), text, links, error);
      if (!current) return {};
      continue;
    }
    if (!S_ISDIR(info.st_mode)) {
      error = Reason(ENOTDIR);
      return {};
    }
    current = FileDescriptor(
        ::openat(current.get(), component.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!current) {
      error = Reason(errno);
      return {};
    }
  }
  return current;
}

// Follows the path's links by hand, one at a time, each judged by the rule above. Only a regular
// file, or a name not yet taken, is a target. The directory is opened for reading where it may
// be read (so that it can be flushed), else only as a place.
Target FindTarget(const std::string& path) {
  Target target;
  const auto refuse = [&target](std::string reason) {
    target.error = std::move(reason);
    return std::move(target);
  };
  std::string current = path;
  FileDescriptor link_directory;  // where a relative link target starts
  int links = 0;
  for (;;) {
    const SplitPath split = SplitLast(current);
    if (split.last.empty()) return refuse(Reason(EISDIR));
    std::string error;
    FileDescriptor directory = OpenDirectory(link_directory ? link_directory.get() : AT_FDCWD,
                                             split.directory, links, error);
    if (!directory) return refuse(error);
    struct stat info;
    if (::fstatat(directory.get(), split.last.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return refuse(Reason(errno));
    } else if (S_ISLNK(info.st_mode)) {
      if (!LinkIsTrusted(info, directory.get())) return refuse(kForeignLink);
      if (++links > kMostLinks) return refuse(Reason(ELOOP));
      if (const int read_error = ReadLink(directory.get(), split.last.c_str(), current))
        return refuse(Reason(read_error));
      link_directory = std::move(directory);
      continue;
    } else if (!S_ISREG(info.st_mode)) {
      return refuse(NotRegularReason(info.st_mode));
    } else {
      target.exists = true;
    }
    FileDescriptor readable(::openat(directory.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    target.directory = readable ? std::move(readable) : std::move(directory);
    target.name = split.last;
    return target;
  }
}

// The target the path names, or where it is missing, the one its case variant names.
Target FindTargetOrVariant(const std::string& path) {
  Target target = FindTarget(path);
  if (target.error.empty() && !target.exists) {
    const std::string variant = ResolveCaseVariant(path);
    if (variant != path) target = FindTarget(variant);
  }
  return target;
}

bool SameFile(int fd, int directory, const std::string& name) {
  struct stat ours, named;
  return ::fstat(fd, &ours) == 0 &&
         ::fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         ours.st_dev == named.st_dev && ours.st_ino == named.st_ino;
}

// Opens the existing target to hold it: for reading where it may be read, else for writing.
FileDescriptor OpenToHold(const Target& target) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  FileDescriptor fd(::openat(target.directory.get(), target.name.c_str(), O_RDONLY | kFlags));
  if (!fd)
    fd = FileDescriptor(::openat(target.directory.get(), target.name.c_str(), O_WRONLY | kFlags));
  return fd;
}

// Waits for the lock on fd; true once held. A signal that interrupts the wait is waited out.
bool Hold(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// How often a writer looks again when the file it waited for was replaced meanwhile; each time
// another writer has finished, so only more writers than this at once could exhaust it.
constexpr int kHoldAttempts = 1000;

// Random bytes from the kernel without opening a device; where it gives none (a kernel before
// 3.17), bits of the clock and the process, which still differ from one call to the next.
void RandomBytes(unsigned char* bytes, size_t count) {
  size_t have = 0;
  while (have < count) {
    const ssize_t n = ::getrandom(bytes + have, count - have, GRND_NONBLOCK);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<size_t>(n);
  }
  static uint64_t state = 0;
  if (have < count) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    state ^= static_cast<uint64_t>(now.tv_nsec) ^ static_cast<uint64_t>(now.tv_sec) << 30 ^
             static_cast<uint64_t>(::getpid()) << 48;
  }
  for (; have < count; ++have) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    bytes[have] = static_cast<unsigned char>(state >> 56);
  }
}

constexpr int kHiddenNameLetters = 6;

// A fresh hidden name ".NAME.XXXXXX" beside the file, within the host's limit even when the
// file's own name is close to it; `random` holds kHiddenNameLetters bytes.
std::string HiddenName(const std::string& last, const unsigned char* random) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string name = "." + last;
  if (name.size() > NAME_MAX - 7) name.resize(NAME_MAX - 7);
  name += '.';
  for (int i = 0; i < kHiddenNameLetters; ++i) name += kLetters[random[i] % (sizeof kLetters - 1)];
  return name;
}

constexpr int kHiddenNameAttempts = 16;

// Hidden names for one replace, made before any child runs (the child may not allocate).
std::vector<std::string> HiddenNames(const std::string& last) {
  unsigned char random[kHiddenNameAttempts * kHiddenNameLetters];
  RandomBytes(random, sizeof random);
  std::vector<std::string> names;
  for (int i = 0; i < kHiddenNameAttempts; ++i)
    names.push_back(HiddenName(last, random + i * kHiddenNameLetters));
  return names;
}

// What the steps of a replace answer besides 0 and the host's error numbers.
constexpr int kAnswerLost = -1;        // the child was killed before it answered
constexpr int kOwnerNotTaken = -2;     // the new file cannot get the old one's owner
constexpr int kDirectoryRefuses = -3;  // no new file may be made beside the old one
constexpr int kNameTaken = -4;         // another writer made the new name meanwhile
constexpr int kNoLongerRegular = -5;   // the file became something else meanwhile

// A file that is replaced keeps its owner, group and permission bits; false when the host will
// not let us give them to the new file (another user's file, a group we are not in).
bool TakeOverOwnerAndMode(int fd, const struct stat& old_info) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return false;
  const bool other_owner = info.st_uid != old_info.st_uid || info.st_gid != old_info.st_gid;
  if (other_owner && ::fchown(fd, old_info.st_uid, old_info.st_gid) != 0) return false;
  // A change of owner may clear the set-user and set-group bits: the mode is then set again.
  if (!other_owner && (info.st_mode & 07777) == (old_info.st_mode & 07777)) return true;
  return ::fchmod(fd, old_info.st_mode & 07777) == 0;
}

bool PwriteAll(int fd, const char* data, size_t count, off_t at) {
  while (count > 0) {
    const ssize_t written = ::pwrite(fd, data, count, at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    data += written;
    count -= static_cast<size_t>(written);
    at += written;
  }
  return true;
}

// Writes the new content over the old in the same file, which keeps every name, the owner, the
// mode and whatever else the file carries. What grows the file is written first, past the old
// end: a full disk (also one without fallocate) or the file size limit refuse it there, and the
// file is cut back to its old size before any old byte was overwritten. The old bytes are then
// overwritten, which takes no new room; should that fail all the same (a disk error), the old
// content, when it could be kept, is put back. Runs in RunToTheEnd's child: system calls only.
int WriteInPlace(int fd, const std::string& bytes, off_t old_size, const std::string* old_content) {
  const auto size = static_cast<off_t>(bytes.size());
  if (size > old_size &&
      !PwriteAll(fd, bytes.data() + old_size, static_cast<size_t>(size - old_size), old_size)) {
    const int error = errno;
    (void)::ftruncate(fd, old_size);
    return error;
  }
  int error = 0;
  if (!PwriteAll(fd, bytes.data(), static_cast<size_t>(std::min(size, old_size)), 0))
    error = errno;
  else if (size < old_size && ::ftruncate(fd, size) != 0)
    error = errno;
  else
    return ::fsync(fd) == 0 ? 0 : errno;
  if (old_content != nullptr) (void)PwriteAll(fd, old_content->data(), old_content->size(), 0);
  (void)::ftruncate(fd, old_size);
  (void)::fsync(fd);
  return error;
}

// Gives an unnamed file a name by its descriptor, which the kernel allows the privileged and,
// since Linux 6.10, the opener itself (not the replace's child, which holds a copy of the
// credentials: one refused call); else through /proc, a slower lookup, where it is mounted.
int LinkUnnamed(int fd, const char* proc_path, int directory, const char* name) {
  if (::linkat(fd, "", directory, name, AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT) return errno;
  if (::linkat(AT_FDCWD, proc_path, directory, name, AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

// What RunToTheEnd's child runs and where it leaves the answer.
struct ChildSteps {
  const std::function<int()>* steps;
  int* answer;
};

// The child leaves its parent's process group first: a kill of the whole group (kill -9 -PGID,
// timeout -s KILL) then ends the parent only. A kill that came before still finds it here, where
// it has done nothing yet.
int RunSteps(void* argument) {
  const auto* child = static_cast<const ChildSteps*>(argument);
  ::setpgid(0, 0);
  *child->answer = (*child->steps)();
  return 0;
}

// Runs `steps` to their end in a child process that holds every signal and stands in a process
// group of its own, and waits for it: a SIGKILL of this process or of its group meanwhile kills
// only the waiting, and the child still finishes. The child shares this process's memory, files
// and signal handlers (no copy of its pages, which made a fork cost more than the whole rest of a
// load), and this thread stands still until it ends, so it makes system calls only (no
// allocation). Builds with sanitizers fork it instead. The answer comes back in a shared page;
// without a child (refused) the steps run here.
int RunToTheEnd(const std::function<int()>& steps) {
  void* page =
      ::mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return steps();
  int* answer = static_cast<int*>(page);
  *answer = kAnswerLost;
  ChildSteps child_steps{&steps, answer};
  sigset_t all, old;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &old);
#if KAV_CHILD_FORKS
  const pid_t child = ::fork();
  if (child == 0) ::_exit(RunSteps(&child_steps));
#else
  // The parent's thread waits until the child ends, so the child's stack may lie in its frame.
  alignas(16) char stack[32 * 1024];
  const pid_t child =
      ::clone(RunSteps, stack + sizeof stack,
              CLONE_VM | CLONE_VFORK | CLONE_FILES | CLONE_FS | CLONE_SIGHAND | CLONE_IO | SIGCHLD,
              &child_steps);
#endif
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  int result;
  if (child < 0) {
    result = steps();
  } else {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result = *answer;  // a child reaped by itself (SIGCHLD ignored) answered all the same
  }
  ::munmap(page, sizeof(int));
  return result;
}

// Renames a new name over the old one where it is free, so that a name another writer made
// meanwhile is not lost (a file system that cannot tell takes the plain rename).
int RenameOverNothing(int directory, const char* from, const char* to) {
  if (::renameat2(directory, from, directory, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno == EEXIST) return kNameTaken;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  return ::renameat(directory, from, directory, to) == 0 ? 0 : errno;
}

// The whole replace where the file system has no unnamed files: the hidden name exists from the
// moment it is made, so making it, writing it and renaming it all run in RunToTheEnd's child.
// old_info is the old file's, or null for a new name. On failure no hidden name is left.
int WriteNamed(int directory, const std::string& last, const std::vector<std::string>& hidden,
               const std::string& bytes, const struct stat* old_info) {
  for (const std::string& name : hidden) {
    const int fd = ::openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return (errno == EACCES || errno == EPERM) && old_info != nullptr ? kDirectoryRefuses : errno;
    }
    int answer = 0;
    if (old_info != nullptr && !TakeOverOwnerAndMode(fd, *old_info))
      answer = kOwnerNotTaken;
    else if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
      answer = errno;
    else if (old_info != nullptr)
      answer = ::renameat(directory, name.c_str(), directory, last.c_str()) == 0 ? 0 : errno;
    else
      answer = RenameOverNothing(directory, name.c_str(), last.c_str());
    ::close(fd);
    if (answer != 0) ::unlinkat(directory, name.c_str(), 0);
    return answer;
  }
  return EEXIST;
}

// Gives the finished unnamed file the target's name. A new name is linked at once, in one step.
// An existing file is replaced by a rename from a hidden name; from the moment that name exists
// until the rename, a kill would leave it behind, so those steps run to their end in a child
// (above). On failure no hidden name is left.
int Publish(int directory, const std::string& last, int fd, bool replace) {
  const std::string proc_path = "/proc/self/fd/" + std::to_string(fd);
  if (!replace) {
    const int error = LinkUnnamed(fd, proc_path.c_str(), directory, last.c_str());
    return error == EEXIST ? kNameTaken : error;
  }
  const std::vector<std::string> hidden_names = HiddenNames(last);
  const int answer = RunToTheEnd([&]() -> int {
    for (const std::string& hidden : hidden_names) {
      const int error = LinkUnnamed(fd, proc_path.c_str(), directory, hidden.c_str());
      if (error == EEXIST) continue;
      if (error != 0) return error;
      if (::renameat(directory, hidden.c_str(), directory, last.c_str()) == 0) return 0;
      const int rename_error = errno;
      ::unlinkat(directory, hidden.c_str(), 0);
      return rename_error;
    }
    return EEXIST;
  });
  if (answer != kAnswerLost) return answer;
  // The child was killed: the name tells whether the new file got it.
  return SameFile(fd, directory, last) ? 0 : EIO;
}

// The most of an old file that a write in place keeps in memory, to put back should the write
// fail halfway; every file of ours is far smaller.
constexpr off_t kMostKeptOldContent = 64 * 1024 * 1024;

// The old content of a file about to be written in place, when it may be read.
bool KeepOldContent(int fd, off_t size, std::string& kept) {
  if (size > kMostKeptOldContent) return false;
  kept.resize(static_cast<size_t>(size));
  size_t have = 0;
  while (have < kept.size()) {
    const ssize_t n = ::pread(fd, kept.data() + have, kept.size() - have, static_cast<off_t>(have));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    have += static_cast<size_t>(n);
  }
  return true;
}

// One replace of a target found (and held, where it exists): 0, an error number or one of the
// answers above.
int ReplaceTarget(const Target& target, const std::string& bytes, TemporaryFile temporary) {
  const int directory = target.directory.get();
  // Opening the old file for writing asks the host just what a direct write would ask: a file
  // the user may not write is refused with the host's reason (root, who may write a read-only
  // file, is refused only where a direct write would refuse root too). For reading as well
  // where it may be read, so that a write in place can keep the old content.
  FileDescriptor old_file;
  bool old_readable = false;
  struct stat old_info {};
  if (target.exists) {
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    old_file = FileDescriptor(::openat(directory, target.name.c_str(), O_RDWR | kFlags));
    old_readable = static_cast<bool>(old_file);
    if (!old_file && errno == EACCES)
      old_file = FileDescriptor(::openat(directory, target.name.c_str(), O_WRONLY | kFlags));
    if (!old_file) return errno;
    if (::fstat(old_file.get(), &old_info) != 0) return errno;
    if (!S_ISREG(old_info.st_mode)) return kNoLongerRegular;
  }

  // A rename gives the name a new file. Where that would change what the file is (its other
  // hard links would keep the old content, another user's file would become ours) or where the
  // directory takes no new file, the new content goes into the file itself instead.
  bool in_place = target.exists && old_info.st_nlink > 1;
  bool named = temporary == TemporaryFile::kNamed;
  FileDescriptor unnamed;
  if (!in_place && !named) {
    unnamed = FileDescriptor(::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!unnamed) {
      // Only a host or file system without unnamed files falls back to a hidden name.
      if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
        named = true;
      else if ((errno == EACCES || errno == EPERM) && target.exists)
        in_place = true;
      else
        return errno;
    } else if (target.exists && !TakeOverOwnerAndMode(unnamed.get(), old_info)) {
      in_place = true;
    }
  }
  if (!in_place && named) {
    const std::vector<std::string> hidden = HiddenNames(target.name);
    const int answer = RunToTheEnd([&] {
      return WriteNamed(directory, target.name, hidden, bytes, target.exists ? &old_info : nullptr);
    });
    if (answer != kOwnerNotTaken && answer != kDirectoryRefuses) {
      // Make the new name itself durable; a directory that refuses this is no failure.
      if (answer == 0) ::fsync(directory);
      return answer;
    }
    in_place = true;
  }
  if (in_place) {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(bytes.size()) > limit.rlim_cur)
      return EFBIG;
    std::string old_content;
    const bool kept = old_readable && KeepOldContent(old_file.get(), old_info.st_size, old_content);
    return RunToTheEnd([&] {
      return WriteInPlace(old_file.get(), bytes, old_info.st_size, kept ? &old_content : nullptr);
    });
  }

  // A new file in a batch is flushed with the others at the batch's end (file_batch.h); one
  // that replaces a file is flushed before it takes the name, so a crash keeps the old one.
  const bool flush_later = !target.exists && BatchFlushesLater(directory);
  if (!WriteAll(unnamed.get(), bytes) || (!flush_later && ::fsync(unnamed.get()) != 0))
    return errno;
  const int answer = Publish(directory, target.name, unnamed.get(), target.exists);
  // Make the new name itself durable; a directory that refuses this is no failure of the save.
  if (answer == 0 && !flush_later) ::fsync(directory);
  return answer;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

std::string UpperCaseFileName(const std::string& path) {
  // A "\" separates as well: a DOS-style path typed by the user keeps its directories.
  const size_t separator = path.find_last_of("/\\");
  std::string result = path;
  const size_t start = separator == std::string::npos ? 0 : separator + 1;
  std::transform(result.begin() + static_cast<std::ptrdiff_t>(start), result.end(),
                 result.begin() + static_cast<std::ptrdiff_t>(start), AsciiUpper);
  return result;
}

bool FileExists(const std::string& path) {
  struct stat info;
  return ::stat(ResolveCaseVariant(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

FileStart ReadFileStart(const std::string& path, size_t read_limit) {
  FileStart result;
  const auto failed = [&result](std::string reason) {
    result.error = std::move(reason);
    return std::move(result);
  };
  // Without blocking: a name that became a pipe since the check must not wait for a writer; nor
  // may a terminal named become this program's own. What was opened is then looked at.
  // The name as given first; only a missing name is looked for in other letter cases.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  FileDescriptor fd(::open(path.c_str(), kFlags));
  if (!fd && errno == ENOENT) {
    const std::string variant = ResolveCaseVariant(path);
    if (variant == path) return failed(Reason(ENOENT));
    fd = FileDescriptor(::open(variant.c_str(), kFlags));
  }
  if (!fd) return failed(Reason(errno));
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return failed(Reason(errno));
  if (!S_ISREG(info.st_mode)) return failed(NotRegularReason(info.st_mode));
  // The bytes the format can need, and no more: a huge file costs no time. Room for the whole
  // file, and a byte to meet its end, in one read where it is small.
  const size_t expected = std::min(static_cast<size_t>(info.st_size) + 1, read_limit);
  std::string& bytes = result.bytes;
  bytes.resize(std::max<size_t>(expected, 1));
  size_t have = 0;
  while (have < read_limit) {
    if (have == bytes.size()) bytes.resize(std::min(bytes.size() * 2, read_limit));
    const ssize_t n = ::read(fd.get(), bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(Reason(errno));
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  bytes.resize(have);
  result.ok = true;
  return result;
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

FileLock LockFileForUpdate(const std::string& path) {
  for (int attempt = 0; attempt < kHoldAttempts; ++attempt) {
    const Target target = FindTargetOrVariant(path);
    if (!target.error.empty() || !target.exists) return {};
    FileDescriptor fd = OpenToHold(target);
    if (!fd || !Hold(fd.get())) return {};
    if (SameFile(fd.get(), target.directory.get(), target.name)) return FileLock(fd.release());
  }
  return {};
}

ReplaceResult ReplaceFileAtomically(const std::string& path, const std::string& bytes,
                                    TemporaryFile temporary, const FileLock* held) {
  ReplaceResult result;
  const auto failed = [&result](std::string reason) {
    result.error = std::move(reason);
    return result;
  };
  for (int attempt = 0; attempt < kHoldAttempts; ++attempt) {
    // The name as given first; only a name that is missing is looked for in other letter cases.
    const Target target = FindTargetOrVariant(path);
    if (!target.error.empty()) return failed(target.error);
    // Held until the new content has its name: a writer that waited meanwhile then finds the
    // new file under the name and takes that instead.
    FileDescriptor hold;
    if (target.exists && !(held != nullptr && held->held() &&
                           SameFile(held->fd(), target.directory.get(), target.name))) {
      hold = OpenToHold(target);
      if (hold && Hold(hold.get()) && !SameFile(hold.get(), target.directory.get(), target.name))
        continue;
    }
    const int answer = ReplaceTarget(target, bytes, temporary);
    if (answer == kNameTaken) continue;  // a new file came meanwhile: replace that one
    if (answer == kNoLongerRegular) return failed("Not a regular file");
    if (answer == kAnswerLost) return failed(Reason(EIO));
    if (answer != 0) return failed(Reason(answer));
    result.ok = true;
    return result;
  }
  return failed(Reason(EAGAIN));
}

std::string CurrentDirectory() {
  char* current = ::getcwd(nullptr, 0);
  if (current == nullptr) return ".";
  std::string spelled(current);
  std::free(current);
  return spelled;
}

}  // namespace platform
