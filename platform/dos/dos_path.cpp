// Splitting a path into drive, directory, name and extension by the DOS rules, and joining the
// parts again with the host's separator.
#include "platform/dos/dos_path.h"

#include <algorithm>
#include <string_view>

#include "platform/dos/display_name.h"

namespace platform {

namespace {

constexpr size_t kNameLength = 8;
constexpr size_t kExtensionLength = 4;  // the dot included

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

bool IsDosSeparator(char c) {
  return c == '/' || c == '\\';
}

std::string WithHostSeparators(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

DosPath SplitDosPath(const std::string& path) {
  DosPath parts;
  size_t start = path.find_first_not_of(" \t");
  if (start == std::string::npos) return parts;
  std::string_view rest(path);
  rest.remove_prefix(start);

  if (rest.size() >= 2 && IsLetter(rest[0]) && rest[1] == ':') {
    parts.drive = std::string(rest.substr(0, 2));
    rest.remove_prefix(2);
  }
  size_t last_separator = std::string_view::npos;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (IsDosSeparator(rest[i])) last_separator = i;
  }
  if (last_separator != std::string_view::npos) {
    parts.directory = std::string(rest.substr(0, last_separator + 1));
    rest.remove_prefix(last_separator + 1);
  }
  const size_t dot = rest.rfind('.');
  std::string_view name = rest, extension;
  if (dot != std::string_view::npos) {
    name = rest.substr(0, dot);
    extension = rest.substr(dot);
  }
  // Cut by characters, so that a UTF-8 name never loses half a character.
  parts.name = std::string(name.substr(0, CharactersPrefix(name, kNameLength)));
  parts.extension = std::string(extension.substr(0, CharactersPrefix(extension, kExtensionLength)));
  return parts;
}

std::string JoinDosPath(const DosPath& parts) {
  return parts.drive + WithHostSeparators(parts.directory) + parts.name + parts.extension;
}

std::string PathInDirectory(const std::string& directory, const std::string& name) {
  if (directory.empty() || IsDosSeparator(directory.back())) return directory + name;
  return directory + "/" + name;
}

}  // namespace platform
