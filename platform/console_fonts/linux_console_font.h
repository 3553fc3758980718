// The Linux virtual console's font as a character generator, through the KDFONTOP ioctl on the
// controlling terminal.
#pragma once

#include <string>

#include "platform/console_fonts/character_generator.h"

namespace platform {

class LinuxConsoleFont final : public CharacterGenerator {
 public:
  // Opens the controlling terminal; ReadFont says why when that is not a usable VT.
  LinuxConsoleFont();
  ~LinuxConsoleFont() override;
  LinuxConsoleFont(const LinuxConsoleFont&) = delete;
  LinuxConsoleFont& operator=(const LinuxConsoleFont&) = delete;

  FontResult ReadFont(Font& font) override;
  // Sets the font with the width, height and glyph count that ReadFont answered; the console
  // keeps its Unicode map.
  FontResult WriteFont(const Font& font) override;

 private:
  int fd_ = -1;
  int open_errno_ = 0;
};

}  // namespace platform
