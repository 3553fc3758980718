// The loader's value reads. Where the editor reads a group of eight in one formatted read, the
// loader gives every value a formatted read of its own ("\n" before each group of eight, "0x%x,"
// per value, "0x%x" for the last), so a value that does not match stops only its own read: the next
// one starts at the same place, which decides how a damaged file lands in the glyphs.
#include "loader/icon_glyphs.h"

#include "platform/dos/scanf_style_read.h"

namespace loader {

namespace {

// A high byte goes to the byte after its row: the next row, which that row's own number then
// overwrites, or after row 31 the scan line just below the half.
int ReadGroup(platform::TextReader& in, GlyphBuffer& glyphs, int start, int first_row,
              bool last_group) {
  platform::ScanFormatted(in, "\n", {});
  int read_values = 0;
  for (int i = 0; i < 8; ++i) {
    const bool last_value = last_group && i == 7;
    platform::ScanValue value;
    if (platform::ScanFormatted(in, last_value ? "0x%x" : "0x%x,", std::span(&value, 1)) == 1) {
      icon::StoreLittleEndian16(glyphs, static_cast<size_t>(start + first_row + i), value.bits);
      ++read_values;
    }
  }
  return read_values;
}

}  // namespace

int ReadGlyphValues(platform::TextReader& in, int h, GlyphBuffer& glyphs) {
  if (h < kSmallestHeight || h > kLargestHeight) return 0;
  int read_values = 0;
  const int left = LeftStart(h);
  for (int group = 0; group < 4; ++group)
    read_values += ReadGroup(in, glyphs, left, 8 * group, false);
  const int right = RightStart(h);
  for (int group = 0; group < 4; ++group)
    read_values += ReadGroup(in, glyphs, right, 8 * group, group == 3);
  return read_values;
}

}  // namespace loader
