// The file dialog's pieces that do not draw: the pattern path split into directory and mask,
// the mask rule, the directory listing, the path the dialog answers, and the text helpers that
// keep names and paths inside a box (shared with the critical-error box).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/toolkit.h"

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
// to the directory; "\" separates too, unless the name is exactly one of the listed names.
std::string DialogPath(const std::string& directory, const std::string& name,
                       const std::vector<DirEntry>& listed);

// Bytes the font cannot show (control characters, DEL, and every byte above 127, which on
// this host belongs to a UTF-8 sequence) become '?'.
std::string Printable(std::string_view text);
// At most `max_chars` characters: a longer text keeps its start and end around "...".
std::string CutMiddle(std::string_view text, size_t max_chars);

}  // namespace toolkit::file_dialog
