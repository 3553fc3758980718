// The loader's reader. It searches in pieces of 79 characters and reads every value with a
// formatted read of its own ("\n" before each group of eight, "0x%x," per value, "0x%x" for the
// last), so a value that does not match stops only its own read: the next one starts at the
// same place, which decides how a damaged file lands in the glyphs.
#include "loader/icon_glyphs.h"

#include <string>

#include "icon/formatted_read.h"

namespace loader {

bool FindIconLine(icon::TextReader& in) {
  std::string piece;
  for (int read = 0; read < kSearchReads; ++read) {
    // At the end of the file a read delivers nothing new, so the remaining reads find nothing.
    if (!in.ReadLinePiece(piece, kLinePieceBuffer)) return false;
    if (piece.find("IcnT") != std::string::npos) return true;
  }
  return false;
}

namespace {

// The high byte goes to the byte after the row: the next row, which that row's own number then
// overwrites, or the scan line just below the half after row 31.
void StoreLittleEndian16(GlyphBuffer& glyphs, int at, uint32_t bits) {
  glyphs[static_cast<size_t>(at)] = static_cast<uint8_t>(bits & 0xff);
  glyphs[static_cast<size_t>(at) + 1] = static_cast<uint8_t>((bits >> 8) & 0xff);
}

void ReadGroup(icon::TextReader& in, GlyphBuffer& glyphs, int start, int first_row,
               bool last_group) {
  icon::ScanFormatted(in, "\n", {});
  for (int i = 0; i < 8; ++i) {
    const bool last_value = last_group && i == 7;
    icon::ScanValue value;
    if (icon::ScanFormatted(in, last_value ? "0x%x" : "0x%x,", std::span(&value, 1)) == 1) {
      StoreLittleEndian16(glyphs, start + first_row + i, value.bits);
    }
  }
}

}  // namespace

void ReadGlyphValues(icon::TextReader& in, int h, GlyphBuffer& glyphs) {
  const int left = LeftStart(h);
  for (int group = 0; group < 4; ++group) ReadGroup(in, glyphs, left, 8 * group, false);
  const int right = RightStart(h);
  for (int group = 0; group < 4; ++group) ReadGroup(in, glyphs, right, 8 * group, group == 3);
}

}  // namespace loader
