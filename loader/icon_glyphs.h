// The loader's reading rules for an icon source file and the placement of the icon's two halves
// in the eight glyphs 220-227, by the character height.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "icon/icon_source_file.h"
#include "platform/dos/dos_text_reader.h"

namespace loader {

inline constexpr int kFirstGlyph = 220;
inline constexpr int kGlyphCount = 8;
inline constexpr int kGlyphWidth = 8;  // a half of the icon; a narrower font would cut it
inline constexpr size_t kGlyphBufferBytes = 256;
inline constexpr size_t kLoaderLineBufferChars = 80;  // a read takes at most 79 characters
inline constexpr int kSmallestHeight = 8;  // below it the left half would start before glyph 220
inline constexpr int kLargestHeight = 32;  // above it the glyphs would not fit the buffer

using GlyphBuffer = std::array<uint8_t, kGlyphBufferBytes>;

// The editor's search with the loader's line buffer: at most twelve pieces of at most 79
// characters looking for "IcnT"; when found the reader stands just after the piece that held it.
inline bool FindIconLine(platform::TextReader& in) {
  return icon::FindIconDeclaration(in, kLoaderLineBufferChars);
}

// Where row 0 of each half lands in the glyph buffer for character height h (8 to 32): the 32
// rows are centred in the 4h scan lines of their column of four glyphs.
inline constexpr int LeftStart(int h) {
  return (8 * h - 64) / 4;
}
inline constexpr int RightStart(int h) {
  return LeftStart(h) + 8 * h / 2;
}

// The 64 formatted reads that follow the "IcnT" line, each number stored as a 16-bit
// little-endian integer at its row's byte in `glyphs` (which the caller has cleared). For h
// outside 8 to 32 the halves would not fit the buffer: nothing is read or stored. Answers how
// many of the 64 reads found their value.
int ReadGlyphValues(platform::TextReader& in, int h, GlyphBuffer& glyphs);

}  // namespace loader
