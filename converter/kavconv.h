// kavconv: converts icons between the icon source file, PNG, X bitmap, PBM and text, one by one
// or many at once, and draws contact sheets of icon sets.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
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

// The whole program: arguments without the program name; "-" reads `in` and writes `out`;
// messages go to `err`.
ExitCode RunKavconv(std::span<const std::string> arguments, std::istream& in, std::ostream& out,
                    std::ostream& err);

}  // namespace converter
