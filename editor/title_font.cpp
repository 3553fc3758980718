// The title font: KAV's own text-mode character set, 256 glyphs of 8x14 in CP437 order, one
// byte per scan line, top line first, most significant bit leftmost. It is the platform's 8x14
// text font (the EGA's own) with the circled C of the title's notice line put in at glyphs
// 0xCA and 0xCB, made at compile time.
#include <cstddef>

#include "editor/editor.h"
#include "platform/pc/font_8x14.h"

namespace editor {
namespace {

static_assert(platform::kFont8x14Height == kTitleGlyphHeight);

struct TitleGlyphs {
  uint8_t bytes[256 * kTitleGlyphHeight];
};

// The circled C, two cells wide: its left half at 0xCA, its right half at 0xCB. The two halves
// meet in the top and bottom lines, so the circle closes across the cell boundary.
constexpr int kCircledCLeft = 0xCA;
constexpr uint8_t kCircledC[2][kTitleGlyphHeight] = {
    {0x0f, 0x30, 0x40, 0x43, 0x86, 0x8c, 0x8c, 0x8c, 0x8c, 0x86, 0x43, 0x40, 0x30, 0x0f},
    {0xf0, 0x0c, 0x02, 0xe2, 0x31, 0x01, 0x01, 0x01, 0x01, 0x31, 0xe2, 0x02, 0x0c, 0xf0},
};

constexpr TitleGlyphs MakeTitleFont() {
  TitleGlyphs font{};
  for (size_t i = 0; i < platform::kFont8x14.size(); ++i) font.bytes[i] = platform::kFont8x14[i];
  for (int half = 0; half < 2; ++half)
    for (int row = 0; row < kTitleGlyphHeight; ++row)
      font.bytes[(kCircledCLeft + half) * kTitleGlyphHeight + row] = kCircledC[half][row];
  return font;
}

constexpr TitleGlyphs kTitleGlyphs = MakeTitleFont();

}  // namespace

const uint8_t (&TitleFont)[256 * kTitleGlyphHeight] = kTitleGlyphs.bytes;

}  // namespace editor
