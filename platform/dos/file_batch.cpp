// The lookup of a name's other letter case (ResolveCaseVariant): the name as given when it
// exists, else a sibling that differs only in case, found by reading its directory. Within a
// FileBatch each directory is read once, and new files are flushed at the batch's end.
#include "platform/dos/file_batch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/dos/dos_files.h"
#include "platform/dos/private/file_batch_flush.h"

namespace platform {

namespace {

std::string AsciiUpper(std::string name) {
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

bool NameExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// A directory's names by their upper-case form; of several variants (smile.c and Smile.c) the
// first in byte order, so the same one is taken every time.
using Names = std::unordered_map<std::string, std::string>;

void Keep(Names& names, std::string key, const std::string& name) {
  const auto [at, added] = names.try_emplace(std::move(key), name);
  if (!added && name < at->second) at->second = name;
}

// Reads the directory's names: all of them, or only those whose upper-case form is `only`.
bool ReadNames(const std::string& directory, const std::string* only, Names& names) {
  DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return false;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string key = AsciiUpper(name);
    if (only == nullptr || key == *only) Keep(names, std::move(key), name);
  }
  ::closedir(listing);
  return true;
}

thread_local FileBatch::State* current_batch = nullptr;

}  // namespace

struct FileBatch::State {
  // The names read so far, by directory (device and inode, however the path spelled it).
  std::map<std::pair<dev_t, ino_t>, Names> directories;
  // A directory on each file system written to, to flush it by.
  std::map<dev_t, int> to_flush;
};

FileBatch::FileBatch() {
  if (current_batch != nullptr) return;
  state_ = std::make_unique<State>();
  current_batch = state_.get();
}

FileBatch::~FileBatch() {
  if (!state_) return;
  Finish();
  current_batch = nullptr;
}

std::string FileBatch::Finish() {
  if (!state_) return {};
  std::string error;
  for (const auto& [device, directory] : state_->to_flush) {
    if (::syncfs(directory) != 0 && error.empty()) error = std::strerror(errno);
    ::close(directory);
  }
  state_->to_flush.clear();
  return error;
}

bool BatchFlushesLater(int directory) {
  if (current_batch == nullptr) return false;
  struct stat info;
  if (::fstat(directory, &info) != 0) return false;
  if (current_batch->to_flush.contains(info.st_dev)) return true;
  const int kept = ::fcntl(directory, F_DUPFD_CLOEXEC, 0);
  if (kept < 0) return false;
  current_batch->to_flush.emplace(info.st_dev, kept);
  return true;
}

std::string ResolveCaseVariant(const std::string& path) {
  if (path.empty() || NameExists(path)) return path;
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string last = path.substr(directory.size());
  if (last.empty() || last == "." || last == "..") return path;
  std::string key = AsciiUpper(last);

  const Names* names = nullptr;
  Names one_name;
  struct stat info;
  if (current_batch != nullptr && ::stat(directory.empty() ? "." : directory.c_str(), &info) == 0) {
    const auto [at, first_time] =
        current_batch->directories.try_emplace({info.st_dev, info.st_ino});
    if (first_time && !ReadNames(directory, nullptr, at->second)) {
      current_batch->directories.erase(at);
      return path;
    }
    // The name is about to be created, or looked for in vain: either way it now stands for its
    // other spellings.
    if (at->second.try_emplace(key, last).second) return path;
    names = &at->second;
  } else {
    if (!ReadNames(directory, &key, one_name)) return path;
    names = &one_name;
  }
  const auto found = names->find(key);
  if (found == names->end() || found->second == last) return path;
  std::string variant = directory + found->second;
  return names == &one_name || NameExists(variant) ? variant : path;
}

}  // namespace platform
