// The file dialog's path and listing logic. Paths are worked on lexically here; what a
// directory holds and whether a path is one come from the platform's directory services.
#include "toolkit/private/file_dialog_paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_path.h"

namespace toolkit::file_dialog {

namespace fs = std::filesystem;

namespace {

// Turns what is typed in the file dialog into a path and a verdict on it, and reads directories
// for its list. SplitPatternPath yields the directory and mask, ListDirectory fills the entries,
// and ExamineName builds a path through DialogPath and then sorts it into a kind by a fixed order
// of checks. DialogPath and ExamineName both compare against the listed entries, so they must be
// given the same listing. Nothing is kept between calls, and the disk is asked only through the
// platform functions.
constexpr size_t kNameMax = 255;  // bytes in one path component on the host

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Mask "a*bc" on "abbc": the '*' first takes nothing, "b" matches, then "c" fails against the
// second "b". The match resumes after the '*' with one more character swallowed, and "bc" fits.
bool MatchFrom(std::string_view name, std::string_view mask) {
  // Iterative glob with one backtrack point for the last '*'.
  size_t n = 0, m = 0, star = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    // A '*' in the mask is always a wildcard, also where the name has a '*' of its own.
    if (m < mask.size() && mask[m] == '*') {
      star = m++;
      star_n = n;
    } else if (m < mask.size() && (mask[m] == '?' || Lower(mask[m]) == Lower(name[n]))) {
      ++n;
      ++m;
    } else if (star != std::string_view::npos) {
      // Only the last '*' needs remembering: letting an earlier one take more could not help where
      // this one fails. star_n grows on each retry, so the loop ends.
      m = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // Mask left over after trailing '*' is a mismatch: "abc?" does not match "abc", as '?' needs a
  // character.
  return m == mask.size();
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    char x = Lower(a[i]), y = Lower(b[i]);
    // Compared unsigned so that bytes above 127 sort after ASCII, not before it.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Names that differ only in case, such as "Readme" and "README", still need a fixed order, as
  // std::sort is not stable.
  return a < b;
}

std::string Normalised(const fs::path& path) {
  // lexically_normal turns "/a/b/." into "/a/b/", so the trailing slash is taken off afterwards.
  // The size test keeps the root "/" whole.
  std::string s = path.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s.empty() ? std::string("/") : s;
}

bool IsListed(const std::string& name, const std::vector<DirEntry>& listed) {
  return std::any_of(listed.begin(), listed.end(),
                     [&](const DirEntry& e) { return e.name == name; });
}

// Blanks typed before or after a name are no part of it (a listed name stays as it is).
std::string WithoutBlanksAround(const std::string& name) {
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// The part of the last component before its extension: empty for ".x", as for no name at all.
bool HasNamePart(const std::string& typed) {
  // For "src/.c" the last component is ".c", nothing stands before its dot, and the answer is
  // false. "src/a.b.c" leaves "a.b" and gives true.
  const size_t slash = typed.rfind('/');
  const std::string last = slash == std::string::npos ? typed : typed.substr(slash + 1);
  const size_t dot = last.rfind('.');
  return !WithoutBlanksAround(dot == std::string::npos ? last : last.substr(0, dot)).empty();
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
  // Through MatchFrom this mask would demand a dot and drop names like "Makefile".
  if (mask == "*.*") return true;
  return MatchFrom(name, mask);
}

PatternParts SplitPatternPath(const std::string& pattern_path) {
  const std::string pattern = platform::WithHostSeparators(pattern_path);
  PatternParts parts;
  size_t slash = pattern.rfind('/');
  std::string directory;
  if (slash == std::string::npos) {
    parts.mask = pattern;
  } else {
    directory = pattern.substr(0, slash + 1);
    parts.mask = pattern.substr(slash + 1);
  }
  // push_back, not assigning a literal, which trips a false -Wrestrict in g++ 12 Release builds
  if (parts.mask.empty()) parts.mask.push_back('*');
  fs::path dir(directory);
  if (dir.is_relative()) dir = fs::path(platform::CurrentDirectory()) / dir;
  parts.directory = Normalised(dir);
  return parts;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  // An absolute `name` replaces the directory, as operator/ of fs::path does.
  return Normalised(fs::path(directory) / name);
}

std::string ParentDirectory(const std::string& directory) {
  if (directory == "/") return directory;
  return Normalised(fs::path(directory).parent_path());
}

// Empty for "/", which has no last component.
std::string LastComponent(const std::string& directory) {
  return fs::path(directory).filename().string();
}

Listing ListDirectory(const std::string& directory, const std::string& mask) {
  const platform::DirectoryListing found = platform::ListDirectory(directory);
  Listing listing;
  listing.error = found.error;
  std::vector<DirEntry> dirs, files;
  for (const auto& entry : found.entries) {
    // This also drops any "." and ".." the host reports; the dialog's own ".." is added below.
    if (entry.name.empty() || entry.name[0] == '.') continue;
    // Directories skip the mask, so the user can still walk through them while it hides files.
    if (entry.is_directory)
      dirs.push_back({entry.name, true});
    else if (MatchesMask(entry.name, mask))
      files.push_back({entry.name, false});
  }
  auto by_name = [](const DirEntry& a, const DirEntry& b) {
    return LessIgnoringCase(a.name, b.name);
  };
  std::sort(dirs.begin(), dirs.end(), by_name);
  std::sort(files.begin(), files.end(), by_name);
  // The root is recognised by its exact text, so `directory` should be in normalised form. After a
  // failed read ".." is still added, which leaves a way out.
  if (directory != "/") listing.entries.push_back({"..", true});
  listing.entries.insert(listing.entries.end(), dirs.begin(), dirs.end());
  listing.entries.insert(listing.entries.end(), files.begin(), files.end());
  return listing;
}

std::string DialogPath(const std::string& directory, const std::string& name,
                       const std::vector<DirEntry>& listed) {
  // Tested before blanks and "\" are treated, so a listed file with either in its name can still
  // be reached. A listed ".." also passes here: "/home/user" becomes "/home".
  if (IsListed(name, listed)) return JoinPath(directory, name);
  const std::string typed = platform::WithHostSeparators(WithoutBlanksAround(name));
  if (typed.empty()) return directory;
  if (typed[0] == '/') return Normalised(fs::path(typed));
  return JoinPath(directory, typed);
}

// The order of the checks decides the kind. A listed name skips the blank, wildcard and name-part
// tests, since a host file may really be called "a*b".
TypedName ExamineName(const std::string& directory, const std::string& name,
                      const std::vector<DirEntry>& listed) {
  TypedName out;
  out.path = DialogPath(directory, name, listed);
  const bool listed_name = IsListed(name, listed);
  if (!listed_name && WithoutBlanksAround(name).empty()) {
    out.kind = TypedName::Kind::NoName;
    return out;
  }
  if (!listed_name && name.find_first_of("*?") != std::string::npos) {
    const PatternParts parts = SplitPatternPath(out.path);
    out.kind = TypedName::Kind::Mask;
    out.directory = parts.directory;
    out.mask = parts.mask;
    return out;
  }
  if (platform::IsDirectory(out.path)) {
    out.kind = TypedName::Kind::Directory;
    out.directory = out.path;
    return out;
  }
  for (const auto& part : fs::path(out.path)) {
    // Checked for each component, since an overlong one can stand in the middle of the path too.
    if (part.string().size() > kNameMax) {
      out.kind = TypedName::Kind::TooLong;
      return out;
    }
  }
  const std::string parent = fs::path(out.path).parent_path().string();
  const std::string typed =
      listed_name ? name : platform::WithHostSeparators(WithoutBlanksAround(name));
  if (!listed_name && !typed.ends_with('/') && !HasNamePart(typed)) {
    out.kind = TypedName::Kind::NoName;
    return out;
  }
  // Read from the typed text because out.path has lost its trailing slash. `typed` has a last
  // character here, as a blank name returned earlier.
  const bool names_directory = typed.back() == '/';
  if (names_directory || !platform::IsDirectory(parent)) {
    // Named the way the user typed it.
    out.kind = TypedName::Kind::MissingDirectory;
    // "new/a.txt" reports "new", and "new/" is reported as it stands. A plain "a.txt" has no
    // parent of its own, so the path's parent is used.
    out.missing = names_directory ? typed : fs::path(typed).parent_path().string();
    if (out.missing.empty()) out.missing = parent;
    return out;
  }
  out.kind = TypedName::Kind::File;
  return out;
}

}  // namespace toolkit::file_dialog
