// DOS path rules on the host: "\" and "/" both separate, a path splits into drive, directory,
// name (8 characters) and extension (4, dot included), and a joined path uses the host's "/".
#pragma once

#include <string>

namespace platform {

// "\" is a separator as well as "/", wherever a path comes from the user or a DOS file.
bool IsDosSeparator(char c);
// The path with every "\" turned into the host's "/".
std::string WithHostSeparators(std::string path);

struct DosPath {
  std::string drive;      // "C:" or empty
  std::string directory;  // with its trailing separator, or empty
  std::string name;       // cut to 8 characters (UTF-8 characters, not bytes)
  std::string extension;  // from the last dot of the last component, cut to 4 characters
};
DosPath SplitDosPath(const std::string& path);  // leading blanks skipped
std::string JoinDosPath(const DosPath& parts);  // directory separators as "/"

// A name in a directory, with one separator between them: "/home" and "*.C" give "/home/*.C",
// "/" gives "/*.C"; an empty directory (the current one) gives the name alone.
std::string PathInDirectory(const std::string& directory, const std::string& name);

}  // namespace platform
