// DOS file services on the host: the last path component is matched without regard to letter
// case when the exact name is missing, and every file is replaced atomically (a temporary file
// beside it, flushed to disk, then renamed over it), so a failed save never damages the old one.
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace platform {

namespace {

// The host's own words for an error, "File name too long" and the like.
std::string Reason(int error_number) {
  return std::strerror(error_number);
}

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiUpper(x) == AsciiUpper(y);
         });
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

bool NameExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// Where a replace really goes: through a symbolic link to the file it names, so the link stays.
std::string FollowLink(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* target = ::realpath(path.c_str(), nullptr);
  if (target == nullptr) return path;
  std::string resolved = target;
  std::free(target);
  return resolved;
}

bool WriteAll(int fd, const std::string& bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

// Opens a fresh temporary file ".NAME.XXXXXX" in `directory`, created with the usual mode
// (0666 less the umask), unlike mkstemp's 0600, so the saved file reads like any other.
int CreateTemporary(const std::string& directory, const std::string& last, std::string& temp) {
  static std::mt19937 random_bits{std::random_device{}()};
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Keep the temporary name within the host's limit even when the file's own name is close to it.
  std::string stem = "." + last;
  if (stem.size() > NAME_MAX - 7) stem.resize(NAME_MAX - 7);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix = ".";
    for (int i = 0; i < 6; ++i) suffix += kLetters[random_bits() % (sizeof kLetters - 1)];
    temp = directory + stem + suffix;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::string UpperCaseFileName(const std::string& path) {
  // A "\" separates as well: a DOS-style path typed by the user keeps its directories.
  const size_t separator = path.find_last_of("/\\");
  std::string result = path;
  const size_t start = separator == std::string::npos ? 0 : separator + 1;
  std::transform(result.begin() + static_cast<std::ptrdiff_t>(start), result.end(),
                 result.begin() + static_cast<std::ptrdiff_t>(start), AsciiUpper);
  return result;
}

std::string ResolveCaseVariant(const std::string& path) {
  if (path.empty() || NameExists(path)) return path;
  const SplitPath split = SplitLast(path);
  if (split.last.empty() || split.last == "." || split.last == "..") return path;
  DIR* directory = ::opendir(split.directory.empty() ? "." : split.directory.c_str());
  if (directory == nullptr) return path;
  std::vector<std::string> variants;
  while (const dirent* entry = ::readdir(directory)) {
    if (SameIgnoringCase(entry->d_name, split.last)) variants.emplace_back(entry->d_name);
  }
  ::closedir(directory);
  if (variants.empty()) return path;
  // Several variants (smile.c and Smile.c): take the same one every time.
  std::sort(variants.begin(), variants.end());
  return split.directory + variants.front();
}

bool FileExists(const std::string& path) {
  struct stat info;
  return ::stat(ResolveCaseVariant(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

OpenResult OpenForReading(const std::string& path) {
  OpenResult result;
  const std::string resolved = ResolveCaseVariant(path);
  struct stat info;
  if (::stat(resolved.c_str(), &info) != 0) {
    result.error = Reason(errno);
    return result;
  }
  if (S_ISDIR(info.st_mode)) {
    result.error = Reason(EISDIR);
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.error = "Not a regular file";
    return result;
  }
  // Open once by hand for the host's reason (the stream keeps no errno), then as a stream.
  const int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = Reason(errno);
    return result;
  }
  ::close(fd);
  auto stream = std::make_unique<std::ifstream>(resolved, std::ios::in | std::ios::binary);
  if (!stream->is_open()) {
    result.error = errno != 0 ? Reason(errno) : "Cannot open the file";
    return result;
  }
  result.stream = std::move(stream);
  return result;
}

ReplaceResult ReplaceFileAtomically(const std::string& path, const std::string& bytes) {
  ReplaceResult result;
  const std::string target = FollowLink(ResolveCaseVariant(path));
  const SplitPath split = SplitLast(target);
  if (split.last.empty()) {
    result.error = Reason(EISDIR);
    return result;
  }

  std::string temp;
  const int fd = CreateTemporary(split.directory, split.last, temp);
  if (fd < 0) {
    result.error = Reason(errno);
    return result;
  }
  auto fail = [&](int error_number, int open_fd) {
    if (open_fd >= 0) ::close(open_fd);
    ::unlink(temp.c_str());
    result.error = Reason(error_number);
    return result;
  };

  // A file that is replaced keeps its permission bits, and its owner where the host lets us
  // (otherwise it belongs to whoever saved it).
  struct stat old_info;
  if (::stat(target.c_str(), &old_info) == 0 && S_ISREG(old_info.st_mode)) {
    if (::fchown(fd, old_info.st_uid, old_info.st_gid) != 0) errno = 0;
    ::fchmod(fd, old_info.st_mode & 07777);
  }
  if (!WriteAll(fd, bytes)) return fail(errno, fd);
  if (::fsync(fd) != 0) return fail(errno, fd);
  if (::close(fd) != 0) return fail(errno, -1);
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno, -1);

  // Make the rename itself durable; a directory that refuses this is no failure of the save.
  const int directory_fd =
      ::open(split.directory.empty() ? "." : split.directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (directory_fd >= 0) {
    ::fsync(directory_fd);
    ::close(directory_fd);
  }
  result.ok = true;
  return result;
}

std::string CurrentDirectory() {
  std::error_code error;
  const auto current = std::filesystem::current_path(error);
  return error ? std::string(".") : current.string();
}

}  // namespace platform
