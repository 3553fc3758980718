// DOS file services on the host: letter case, lookup of case variants, existence, reading,
// atomic replace and the current directory. Failures carry the host's reason.
#pragma once

#include <fstream>
#include <memory>
#include <string>

namespace platform {

// Upper-cases the letters a-z of the last path component only; directories stay as spelled.
std::string UpperCaseFileName(const std::string& path);

// The path itself when it exists, else a sibling whose last component differs only in letter
// case, else the path unchanged.
std::string ResolveCaseVariant(const std::string& path);

// The DOS attribute query: true when the path (or a case variant) names a regular file.
bool FileExists(const std::string& path);

struct OpenResult {
  std::unique_ptr<std::ifstream> stream;  // binary; null on failure
  std::string error;                      // the host's reason, e.g. "Permission denied"
};
// Opens a regular file (or its case variant) for reading.
OpenResult OpenForReading(const std::string& path);

struct ReplaceResult {
  bool ok = false;
  std::string error;  // the host's reason when !ok
};
// Writes bytes to a temporary file in the same directory, flushes and renames it over the old
// file (over a case variant, if that is what exists). A failure leaves the old file as it was
// and no temporary file behind.
ReplaceResult ReplaceFileAtomically(const std::string& path, const std::string& bytes);

// The current directory, as the host spells it (no trailing "/" except for the root).
std::string CurrentDirectory();

}  // namespace platform
