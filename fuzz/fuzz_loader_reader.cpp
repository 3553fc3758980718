// Arbitrary bytes through glyphin's reader: the search for "IcnT" and the 64 formatted reads,
// for a character height taken from the first byte. The glyph buffer is a heap block of exactly
// 256 bytes, so any store outside it is caught by AddressSanitizer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "loader/icon_glyphs.h"
#include "platform/dos/dos_text_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int h =
      loader::kSmallestHeight + data[0] % (loader::kLargestHeight - loader::kSmallestHeight + 1);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  platform::TextReader reader(in);
  auto glyphs = std::make_unique<loader::GlyphBuffer>();
  if (loader::FindIconLine(reader)) loader::ReadGlyphValues(reader, h, *glyphs);
  // Stores reach only the 32 rows of each half and the scan line just below it.
  const int left = loader::LeftStart(h), right = loader::RightStart(h);
  for (int i = 0; i < static_cast<int>(glyphs->size()); ++i) {
    const bool in_left = i >= left && i <= left + 32, in_right = i >= right && i <= right + 32;
    if (!in_left && !in_right && (*glyphs)[static_cast<size_t>(i)] != 0) __builtin_trap();
  }
  return 0;
}
