// kavconv: converts icons between the icon source file, PNG, X bitmap, PBM and text, one by one
// or many at once, and draws contact sheets of icon sets.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace converter {

enum class ExitCode {
  kDone = 0,
  kUsage = 1,
  kCannotRead = 2,
  kNotAnIcon = 3,
  kCannotWrite = 4,
};

enum class Format { kIconSource, kPng, kXbm, kPbm, kText };

// By a file name's extension (letter case ignored); "-" is text on a standard stream.
std::optional<Format> FormatOfPath(const std::string& path);

// The program's standard input, output and error, as file descriptors.
struct StandardFiles {
  int in = 0;
  int out = 1;
  int err = 2;
};

// The whole program: arguments without the program name; "-" reads standard input and writes
// standard output; messages go to standard error, each line as it is said. No C++ streams, so a
// run starts as a C tool does.
ExitCode RunKavconv(std::span<const std::string> arguments, const StandardFiles& files = {});

}  // namespace converter
