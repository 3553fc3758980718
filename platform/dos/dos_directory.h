// DOS directory services on the host: what a directory holds, and whether a path names one.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct DirectoryEntry {
  std::string name;
  bool is_directory = false;  // a link to a directory counts as one
};
struct DirectoryListing {
  std::vector<DirectoryEntry> entries;  // in the host's order, without "." and ".."
  std::string error;                    // the host's reason when it cannot be read (in full)
};
// Everything the directory holds, hidden names included; the caller sorts and filters.
DirectoryListing ListDirectory(const std::string& directory);

bool IsDirectory(const std::string& path);  // a link to a directory counts

}  // namespace platform
