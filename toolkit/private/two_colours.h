// The toolkit on a two-colour screen (CGA and MCGA 640x200, Hercules 720x348): its own desktop,
// which replaces the program's, and the one fixed rule that turns every colour asked for into
// ink (dark) or paper (lit).
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/palette.h"
#include "toolkit/toolkit.h"

namespace toolkit {

// A colour is paper when its brightness (0.30 red + 0.59 green + 0.11 blue of its light) is at
// least half, else ink. Ink: black, blue, green, cyan, red, magenta, brown, dark grey, light
// blue. Paper: light grey, light green, light cyan, light red, light magenta, yellow, white.
// So black lines, set cells and outlines stay ink on white faces; light-grey button faces and
// the logo's plate turn paper with their black and dark-grey pictures in ink; white text on the
// cyan menus and the red and blue title bars shows as paper on ink. Ink is given as colour 0
// (black) and paper as 15 (white), which the adapter shows as its dark and its lit pixel.
inline constexpr std::array<uint8_t, 16> kTwoColourShade = [] {
  using namespace platform::colours;
  std::array<uint8_t, 16> shade{};
  for (uint8_t c : {kBlack, kBlue, kGreen, kCyan, kRed, kMagenta, kBrown, kDarkGrey, kLightBlue})
    shade[c] = kBlack;
  for (uint8_t c : {kLightGrey, kLightGreen, kLightCyan, kLightRed, kLightMagenta, kYellow, kWhite})
    shade[c] = kWhite;
  return shade;
}();

// A paper-and-ink checkerboard: a one-pixel ink outline and the two-pixel shadow of a frame
// stand out against it on every side, where a solid or mostly dark desktop would swallow them.
inline constexpr DesktopSettings kTwoColourDesktop = {
    platform::colours::kWhite, 1, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};

}  // namespace toolkit
