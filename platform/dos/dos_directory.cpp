// Directory services: listing and the directory test.
#include "platform/dos/dos_directory.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

DirectoryListing ListDirectory(const std::string& directory) {
  DirectoryListing listing;
  std::error_code ec;
  fs::directory_iterator it(directory, ec);
  if (ec) {
    listing.error = ec.message();
    return listing;
  }
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code type_ec;
    listing.entries.push_back({it->path().filename().string(), it->is_directory(type_ec)});
    if (ec) break;
  }
  // A listing that stops halfway says so, with what it read until then.
  if (ec) listing.error = ec.message();
  return listing;
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

}  // namespace platform
