// Splitting and joining paths by the DOS rules: drive, directory, name (8 characters) and
// extension (4, dot included). "/" and "\" both separate; a joined path uses "/".
#pragma once

#include <string>

namespace icon {

struct DosPath {
  std::string drive;      // "C:" or empty
  std::string directory;  // with its trailing separator, or empty
  std::string name;       // cut to 8 characters
  std::string extension;  // from the last dot of the last component, cut to 4
};
DosPath SplitDosPath(const std::string& path);  // leading blanks skipped
std::string JoinDosPath(const DosPath& parts);

}  // namespace icon
