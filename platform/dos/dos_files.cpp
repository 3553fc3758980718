// DOS file services on the host: the last path component is matched without regard to letter
// case when the exact name is missing, and every file is replaced so that a failed or killed
// save never damages the old one or leaves anything behind.
//
// A replace: find the target (following only links the user may trust, refusing anything but a
// regular file), open the old file for writing (so the host refuses what a direct write would),
// write the new content into an unnamed file in the same directory, flush it, and give it the
// name by rename. Where a rename would change what the file is (more hard links, an owner we
// cannot give the new file), the content is written into the old file instead.
#include "platform/dos/dos_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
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

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KAV_CHILD_FORKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define KAV_CHILD_FORKS 0
#endif
#endif
#ifndef KAV_CHILD_FORKS
#define KAV_CHILD_FORKS 0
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

// Follows links by hand, one at a time, so each can be judged as the kernel's protected_symlinks
// rule judges a link in a shared directory: it is followed only when it belongs to the user or
// to the owner of the directory it stands in. A link planted by anyone else (KAV.CFG pointing at
// another user's file) is refused. Only a regular file, or a name not yet taken, is a target.
Target FindTarget(const std::string& path) {
  Target target;
  const auto refuse = [&target](std::string reason) {
    target.error = std::move(reason);
    return std::move(target);
  };
  std::string current = path;
  FileDescriptor link_directory;  // where a relative link target starts
  for (int links = 0;; ++links) {
    const SplitPath split = SplitLast(current);
    if (split.last.empty()) return refuse(Reason(EISDIR));
    FileDescriptor directory(::openat(link_directory ? link_directory.get() : AT_FDCWD,
                                      split.directory.empty() ? "." : split.directory.c_str(),
                                      O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory) return refuse(Reason(errno));
    struct stat info;
    if (::fstatat(directory.get(), split.last.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return refuse(Reason(errno));
      target.directory = std::move(directory);
      target.name = split.last;
      return target;
    }
    if (!S_ISLNK(info.st_mode)) {
      if (!S_ISREG(info.st_mode)) return refuse(NotRegularReason(info.st_mode));
      target.directory = std::move(directory);
      target.name = split.last;
      target.exists = true;
      return target;
    }
    struct stat directory_info;
    if (::fstat(directory.get(), &directory_info) != 0) return refuse(Reason(errno));
    if (info.st_uid != ::geteuid() && info.st_uid != directory_info.st_uid)
      return refuse(kForeignLink);
    if (links == kMostLinks) return refuse(Reason(ELOOP));
    std::vector<char> text(PATH_MAX + 1);
    const ssize_t length =
        ::readlinkat(directory.get(), split.last.c_str(), text.data(), text.size());
    if (length < 0) return refuse(Reason(errno));
    if (static_cast<size_t>(length) >= text.size()) return refuse(Reason(ENAMETOOLONG));
    if (length == 0) return refuse(Reason(ENOENT));
    current.assign(text.data(), static_cast<size_t>(length));
    link_directory = std::move(directory);
  }
}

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

std::string HiddenName(const std::string& last) {
  unsigned char random[kHiddenNameLetters];
  RandomBytes(random, sizeof random);
  return HiddenName(last, random);
}

constexpr int kHiddenNameAttempts = 16;

// The new content before it gets its name: an unnamed file (O_TMPFILE), which a kill simply
// drops; where the file system has none, a hidden name beside the file, removed on failure.
// Both are created with the usual mode (0666 less the umask), so a new file reads like any other.
struct Temporary {
  FileDescriptor fd;
  std::string name;  // empty while unnamed
};

int OpenTemporary(int directory, const std::string& last, TemporaryFile kind, Temporary& temp) {
  if (kind == TemporaryFile::kUnnamedWherePossible) {
    temp.fd = FileDescriptor(::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (temp.fd) return 0;
    // Only a host or file system without unnamed files falls back to a hidden name.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp.name = HiddenName(last);
    temp.fd = FileDescriptor(
        ::openat(directory, temp.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (temp.fd) return 0;
    temp.name.clear();
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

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

// Writes the new content over the old in the same file, which keeps every name, the owner, the
// mode and whatever else the file carries. The room is taken first, so that a full disk or the
// file size limit refuse the write before any old byte is overwritten.
int WriteInPlace(int fd, const std::string& bytes, off_t old_size) {
  const auto size = static_cast<off_t>(bytes.size());
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(size) > limit.rlim_cur)
    return EFBIG;
  if (size > old_size && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    return errno;
  if (!WriteAll(fd, bytes)) return errno;
  if (::ftruncate(fd, size) != 0 || ::fsync(fd) != 0) return errno;
  return 0;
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

#if !KAV_CHILD_FORKS
// The child of RunToTheEnd: it shares the parent's memory and runs on a stack of its own.
int RunSteps(void* steps) {
  return (*static_cast<const std::function<int()>*>(steps))();
}
#endif

// Runs `steps` to their end in a child process that holds every signal, and waits for it: a
// SIGKILL of this process meanwhile kills only the waiting, and the child still finishes. The
// child shares this process's memory, files and signal handlers (no copy of its pages, which made
// a fork cost more than the whole rest of a load), and this thread stands still until it ends, so
// it makes system calls only (no allocation). The sanitizers' runtimes do not follow a child on a
// stack of its own, so their builds fork. Without a child (refused) the steps run here. -1: the
// child's answer was lost (SIGCHLD ignored).
int RunToTheEnd(const std::function<int()>& steps) {
  sigset_t all, old;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &old);
#if KAV_CHILD_FORKS
  const pid_t child = ::fork();
  if (child == 0) ::_exit(steps());
#else
  // The parent's thread waits until the child ends, so the child's stack may lie in its frame.
  alignas(16) char stack[32 * 1024];
  const pid_t child =
      ::clone(RunSteps, stack + sizeof stack,
              CLONE_VM | CLONE_VFORK | CLONE_FILES | CLONE_FS | CLONE_SIGHAND | CLONE_IO | SIGCHLD,
              const_cast<std::function<int()>*>(&steps));
#endif
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (child < 0) return steps();
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives the finished temporary file the target's name. A new name is linked at once, in one
// step. An existing file is replaced by a rename from a hidden name; from the moment that name
// exists until the rename, a kill would leave it behind, so those steps run to their end in a
// child (above). On failure no hidden name is left.
int Publish(int directory, const std::string& last, const Temporary& temp, bool replace) {
  // Renames the hidden name over the file; on failure the hidden name goes.
  const auto rename_over = [&](const char* hidden) {
    if (::renameat(directory, hidden, directory, last.c_str()) == 0) return 0;
    const int error = errno;
    ::unlinkat(directory, hidden, 0);
    return error;
  };
  // A file named since it was made (no unnamed files here) is renamed at once: a kill would
  // have left its name at any moment since, so a child would guard nothing.
  if (!temp.name.empty()) return rename_over(temp.name.c_str());
  const std::string proc_path = "/proc/self/fd/" + std::to_string(temp.fd.get());
  if (!replace) return LinkUnnamed(temp.fd.get(), proc_path.c_str(), directory, last.c_str());
  std::vector<std::string> hidden_names;
  unsigned char random[kHiddenNameAttempts * kHiddenNameLetters];
  RandomBytes(random, sizeof random);
  for (int i = 0; i < kHiddenNameAttempts; ++i)
    hidden_names.push_back(HiddenName(last, random + i * kHiddenNameLetters));
  const int answer = RunToTheEnd([&]() -> int {
    for (const std::string& hidden : hidden_names) {
      const int error = LinkUnnamed(temp.fd.get(), proc_path.c_str(), directory, hidden.c_str());
      if (error == 0) return rename_over(hidden.c_str());
      if (error != EEXIST) return error;
    }
    return EEXIST;
  });
  if (answer >= 0) return answer;
  // The child's answer was lost: the name tells whether the new file got it.
  struct stat now, ours;
  if (::fstatat(directory, last.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
      ::fstat(temp.fd.get(), &ours) == 0 && now.st_dev == ours.st_dev && now.st_ino == ours.st_ino)
    return 0;
  return EIO;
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
  // Without blocking: a name that became a pipe since the check must not wait for a writer.
  // The name as given first; only a missing name is looked for in other letter cases.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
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

ReplaceResult ReplaceFileAtomically(const std::string& path, const std::string& bytes,
                                    TemporaryFile temporary) {
  ReplaceResult result;
  const auto failed = [&result](std::string reason) {
    result.error = std::move(reason);
    return result;
  };
  // The name as given first; only a name that is missing is looked for in other letter cases.
  Target target = FindTarget(path);
  if (target.error.empty() && !target.exists) {
    const std::string variant = ResolveCaseVariant(path);
    if (variant != path) target = FindTarget(variant);
  }
  if (!target.error.empty()) return failed(target.error);
  const int directory = target.directory.get();

  // Opening the old file for writing asks the host just what a direct write would ask: a file
  // the user may not write is refused with the host's reason (root, who may write a read-only
  // file, is refused only where a direct write would refuse root too).
  FileDescriptor old_file;
  struct stat old_info {};
  if (target.exists) {
    old_file = FileDescriptor(
        ::openat(directory, target.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!old_file) return failed(Reason(errno));
    if (::fstat(old_file.get(), &old_info) != 0) return failed(Reason(errno));
    if (!S_ISREG(old_info.st_mode)) return failed(NotRegularReason(old_info.st_mode));
  }

  // A rename gives the name a new file. Where that would change what the file is (its other
  // hard links would keep the old content, another user's file would become ours) the new
  // content, complete in memory, is written into the file itself instead.
  bool in_place = target.exists && old_info.st_nlink > 1;
  Temporary temp;
  if (!in_place) {
    if (const int error = OpenTemporary(directory, target.name, temporary, temp))
      return failed(Reason(error));
    if (target.exists && !TakeOverOwnerAndMode(temp.fd.get(), old_info)) in_place = true;
  }
  const auto drop_temporary = [&] {
    if (!temp.name.empty()) ::unlinkat(directory, temp.name.c_str(), 0);
  };
  if (in_place) {
    drop_temporary();
    if (const int error = WriteInPlace(old_file.get(), bytes, old_info.st_size))
      return failed(Reason(error));
    result.ok = true;
    return result;
  }

  // A new file in a batch is flushed with the others at the batch's end (file_batch.h); one
  // that replaces a file is flushed before it takes the name, so a crash keeps the old one.
  const bool flush_later = !target.exists && BatchFlushesLater(directory);
  if (!WriteAll(temp.fd.get(), bytes) || (!flush_later && ::fsync(temp.fd.get()) != 0)) {
    const int error = errno;
    drop_temporary();
    return failed(Reason(error));
  }
  if (const int error = Publish(directory, target.name, temp, target.exists))
    return failed(Reason(error));
  // Make the new name itself durable; a directory that refuses this is no failure of the save.
  if (!flush_later) ::fsync(directory);
  result.ok = true;
  return result;
}

std::string CurrentDirectory() {
  char* current = ::getcwd(nullptr, 0);
  if (current == nullptr) return ".";
  std::string spelled(current);
  std::free(current);
  return spelled;
}

}  // namespace platform
