// The glyphin program: GLYPHIN filename.ext loads an icon file into glyphs 220-227 of the Linux
// console font, or of the PSF font file named in GLYPHIN_FONT. It writes its messages itself,
// without the C++ streams, so that it starts and ends like a C tool.
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "loader/glyphin.h"
#include "platform/console_fonts/linux_console_font.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/write_signals.h"

int main(int argc, char** argv) {
  platform::PrepareWriteSignals(platform::BrokenPipe::kEndsTheRun);
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::optional<std::string> font_file;
  if (const char* value = std::getenv("GLYPHIN_FONT"); value != nullptr && *value != '\0') {
    font_file = value;
  }
  std::string out, err;
  const loader::ExitCode code = loader::RunGlyphin(
      arguments, font_file, [] { return std::make_unique<platform::LinuxConsoleFont>(); }, out,
      err);
  platform::WriteAll(STDOUT_FILENO, out);
  platform::WriteAll(STDERR_FILENO, err);
  return static_cast<int>(code);
}
