// The glyphin program: GLYPHIN filename.ext loads an icon file into glyphs 220-227 of the Linux
// console font, or of the PSF font file named in GLYPHIN_FONT.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "loader/glyphin.h"
#include "platform/linux_console_font.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::optional<std::string> font_file;
  if (const char* value = std::getenv("GLYPHIN_FONT"); value != nullptr && *value != '\0') {
    font_file = value;
  }
  const loader::ExitCode code = loader::RunGlyphin(
      arguments, font_file, [] { return std::make_unique<platform::LinuxConsoleFont>(); },
      std::cout, std::cerr);
  std::cout.flush();
  return static_cast<int>(code);
}
