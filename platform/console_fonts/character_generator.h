// The text-mode character generators that glyphin loads glyphs into (the Linux console font, a
// PSF font file): read the current font, change glyphs in it, put it back.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// A font as a character generator holds it. Glyph g is glyph_bytes bytes at g * glyph_bytes;
// its scan line y is row_bytes bytes at y * row_bytes within the glyph, most significant bit
// leftmost. glyph_bytes may exceed height_px * row_bytes (the console pads every glyph to 32
// lines); the padding lines stay zero.
struct Font {
  int width_px = 8;
  int height_px = 16;
  int glyph_count = 256;
  int row_bytes = 1;
  int glyph_bytes = 16;
  std::vector<uint8_t> data;
};

// Replaces glyphs first_code .. first_code + count - 1 with count glyphs of height_px lines of
// one byte each, taken in order from `glyphs`. A font wider than 8 pixels gets each byte in the
// leftmost 8 pixels of its scan line and blank pixels to the right. The caller makes sure the
// font has those glyphs and `glyphs` has count * height_px bytes.
inline void ReplaceGlyphs(Font& font, int first_code, int count, std::span<const uint8_t> glyphs) {
  const size_t height = static_cast<size_t>(font.height_px);
  for (int k = 0; k < count; ++k) {
    auto glyph = std::span(font.data).subspan(
        static_cast<size_t>(first_code + k) * static_cast<size_t>(font.glyph_bytes),
        static_cast<size_t>(font.glyph_bytes));
    std::fill(glyph.begin(), glyph.end(), uint8_t{0});
    for (size_t y = 0; y < height; ++y) {
      glyph[y * static_cast<size_t>(font.row_bytes)] = glyphs[static_cast<size_t>(k) * height + y];
    }
  }
}

// What a character generator answers; `reason` tells a user what went wrong when !ok.
struct FontResult {
  bool ok = false;
  std::string reason;
};

class CharacterGenerator {
 public:
  virtual ~CharacterGenerator() = default;
  // Reads the current font: its size and all of its glyphs.
  virtual FontResult ReadFont(Font& font) = 0;
  // Puts the font back with its changed glyphs; everything not in Font (a Unicode map or
  // table) stays as it was.
  virtual FontResult WriteFont(const Font& font) = 0;
};

}  // namespace platform
