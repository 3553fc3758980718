// Fuzzes gzipped PSF fonts (.psf.gz): arbitrary bytes through the gzip reader, whose data must
// pack and unpack again unchanged, and as a font file through the PSF font file's reader; a font
// it takes gets glyphs 220-227 (those there are) changed and written back, and the file must
// then be gzip again, holding the font as read with the new glyphs and every other byte as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/console_fonts/gzip.h"
#include "platform/console_fonts/psf_font.h"

namespace {

constexpr size_t kLargest = 16 * 1024 * 1024;  // the font file reader's own cap

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const platform::GunzipResult unpacked = platform::Gunzip(bytes, kLargest, "too large");
  Check(unpacked.ok == unpacked.reason.empty());
  Check(unpacked.ok || unpacked.bytes.empty());
  if (unpacked.ok) {
    std::string packed;
    Check(platform::Gzip(unpacked.bytes, packed) && platform::IsGzip(packed));
    const platform::GunzipResult again = platform::Gunzip(packed, kLargest, "too large");
    Check(again.ok && again.bytes == unpacked.bytes);
  }
  if (!platform::IsGzip(bytes)) return 0;  // plain fonts are the PSF fuzzer's

  const std::string path = fuzz::ScratchDirectory() + "/font.psf.gz";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  platform::PsfFontFile file(path);
  platform::Font read;
  const platform::FontResult read_result = file.ReadFont(read);
  if (!unpacked.ok) Check(!read_result.ok);
  if (!read_result.ok) {
    Check(!read_result.reason.empty());
    return 0;
  }
  const platform::PsfParseResult parsed = platform::ParsePsfFont(unpacked.bytes);
  Check(parsed.ok && parsed.font.data == read.data);

  const int first = 220, count = std::min(8, std::max(0, read.glyph_count - first));
  std::vector<uint8_t> glyphs(static_cast<size_t>(count * read.height_px));
  for (size_t i = 0; i < glyphs.size(); ++i) glyphs[i] = static_cast<uint8_t>(i * 37 + 11);
  platform::Font changed = read;
  if (count > 0 && read.width_px >= 8) platform::ReplaceGlyphs(changed, first, count, glyphs);
  Check(file.WriteFont(changed).ok);

  const std::string written = ReadFile(path);
  Check(platform::IsGzip(written));
  const platform::GunzipResult font = platform::Gunzip(written, kLargest, "too large");
  Check(font.ok && font.bytes.size() == unpacked.bytes.size());
  const platform::PsfParseResult again = platform::ParsePsfFont(font.bytes);
  Check(again.ok && again.glyph_offset == parsed.glyph_offset && again.font.data == changed.data);
  const size_t glyph_end = parsed.glyph_offset + read.data.size();
  Check(font.bytes.compare(0, parsed.glyph_offset, unpacked.bytes, 0, parsed.glyph_offset) == 0);
  Check(font.bytes.compare(glyph_end, std::string::npos, unpacked.bytes, glyph_end,
                           std::string::npos) == 0);
  return 0;
}
