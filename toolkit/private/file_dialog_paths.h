// The file dialog's path and listing logic, apart from its drawing: the pattern path split into
// directory and mask, the mask rule, the listing it shows, the path it answers and what a
// typed name asks for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace toolkit::file_dialog {

// "*" matches any run of characters, "?" any one; letters match regardless of case, as on DOS.
// "*.*" matches every name, also those without an extension.
bool MatchesMask(std::string_view name, std::string_view mask);

struct PatternParts {
  std::string directory;  // absolute, without a trailing "/" except for the root
  std::string mask;       // "*" when the pattern ends in a separator
};
// Splits "<dir>/*.C" (or "<dir>\*.C"); a pattern without a directory stands in the current
// directory, a relative directory is taken from the current directory.
PatternParts SplitPatternPath(const std::string& pattern_path);

// "/a/b" + "c" -> "/a/b/c"; the result is normalised lexically ("x/../y" -> "y").
std::string JoinPath(const std::string& directory, const std::string& name);
std::string ParentDirectory(const std::string& directory);  // "/" stays "/"
std::string LastComponent(const std::string& directory);    // "/a/b" -> "b"

struct DirEntry {
  std::string name;
  bool is_directory = false;
};
struct Listing {
  std::vector<DirEntry> entries;  // ".." first (not at the root), directories, then files
  std::string error;              // the host's reason when the directory cannot be read
};
// The subdirectories and the files matching `mask`, each group sorted by name without regard
// to case. Names starting with "." are left out, as a DOS user never saw them.
Listing ListDirectory(const std::string& directory, const std::string& mask);

// The path the dialog answers: a name that is an absolute path as it stands, any other joined
// to the directory; "\" separates too, and blanks around a typed name are dropped, unless the
// name is exactly one of the listed names.
std::string DialogPath(const std::string& directory, const std::string& name,
                       const std::vector<DirEntry>& listed);

// What "OK" with a typed (or picked) name asks for.
struct TypedName {
  enum class Kind {
    Mask,              // list `directory` through `mask`
    Directory,         // list `directory` through the mask shown
    TooLong,           // a component longer than the host allows
    MissingDirectory,  // `missing` names the directory, as the user typed it
    NoName,            // only blanks, or nothing before the extension (".x")
    File,              // the answer: `path`
  } kind = Kind::File;
  std::string path;
  std::string directory, mask;
  std::string missing;
};
TypedName ExamineName(const std::string& directory, const std::string& name,
                      const std::vector<DirEntry>& listed);

}  // namespace toolkit::file_dialog
