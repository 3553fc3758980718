// Fuzzes the PSF font reader and writer: arbitrary bytes through the header checks; a font they
// accept gets glyphs 220-227 (those there are) changed, is written to a file and read back, and
// must come back as the same font with the new glyphs, every other byte of the file unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/console_fonts/psf_font.h"

namespace {

using fuzz::Check;
using fuzz::ReadFile;

bool SameShape(const platform::Font& a, const platform::Font& b) {
  return a.width_px == b.width_px && a.height_px == b.height_px && a.glyph_count == b.glyph_count &&
         a.row_bytes == b.row_bytes && a.glyph_bytes == b.glyph_bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const platform::PsfParseResult parsed = platform::ParsePsfFont(bytes);
  if (!parsed.ok) {
    Check(!parsed.reason.empty());
    return 0;
  }
  const platform::Font& font = parsed.font;
  Check(font.width_px > 0 && font.height_px > 0 && font.glyph_count > 0);
  Check(font.row_bytes == (font.width_px + 7) / 8);
  Check(font.glyph_bytes >= font.row_bytes * font.height_px);
  Check(font.data.size() ==
        static_cast<size_t>(font.glyph_count) * static_cast<size_t>(font.glyph_bytes));
  Check(parsed.glyph_offset + font.data.size() <= bytes.size());
  Check(std::string_view(bytes).substr(parsed.glyph_offset, font.data.size()) ==
        std::string_view(reinterpret_cast<const char*>(font.data.data()), font.data.size()));

  const std::string path = fuzz::ScratchDirectory() + "/font.psf";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  platform::PsfFontFile file(path);
  platform::Font read;
  const platform::FontResult read_result = file.ReadFont(read);
  if (!read_result.ok) return 0;  // the file reader may refuse what the parser took (a size cap)
  Check(SameShape(read, font) && read.data == font.data);

  // New glyphs where the font has them: every line of the eight a distinct byte.
  const int first = 220, count = std::min(8, std::max(0, read.glyph_count - first));
  std::vector<uint8_t> glyphs(static_cast<size_t>(count * read.height_px));
  for (size_t i = 0; i < glyphs.size(); ++i) glyphs[i] = static_cast<uint8_t>(i * 37 + 11);
  platform::Font changed = read;
  if (count > 0 && read.width_px >= 8) platform::ReplaceGlyphs(changed, first, count, glyphs);
  Check(file.WriteFont(changed).ok);

  const std::string written = ReadFile(path);
  Check(written.size() == bytes.size());
  const platform::PsfParseResult again = platform::ParsePsfFont(written);
  Check(again.ok && again.glyph_offset == parsed.glyph_offset);
  Check(SameShape(again.font, changed) && again.font.data == changed.data);
  const size_t glyph_end = parsed.glyph_offset + font.data.size();
  Check(written.compare(0, parsed.glyph_offset, bytes, 0, parsed.glyph_offset) == 0);
  Check(written.compare(glyph_end, std::string::npos, bytes, glyph_end, std::string::npos) == 0);
  return 0;
}
