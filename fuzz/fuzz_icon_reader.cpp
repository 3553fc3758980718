// Fuzzes the editor's icon file reader: arbitrary bytes through the declaration search and the
// eight value reads. AddressSanitizer's red zones around IconBitmap catch any store past its
// 66 bytes; on top of that the run checks what the reader may change, and that whatever it
// loaded is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "icon/icon_bitmap.h"
#include "icon/icon_source_file.h"
#include "icon/text_reader.h"

namespace {

bool Load(const std::string& text) {
  std::istringstream stream(text);
  icon::TextReader in(stream);
  const bool found = icon::FindIconDeclaration(in);
  if (found) icon::ReadIconValues(in);
  return found;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using icon::IconBitmap;
  // Distinct bytes everywhere, spare bytes included, so an unexpected store shows.
  uint8_t before[icon::kIconBytes];
  for (int i = 0; i < icon::kIconBytes; ++i) before[i] = static_cast<uint8_t>(i * 7 + 3);
  std::memcpy(IconBitmap, before, sizeof before);

  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!Load(text)) {
    Check(std::memcmp(IconBitmap, before, sizeof before) == 0);
    return 0;
  }

  // Whatever was loaded survives a save and a load, and leaves the spare bytes clear.
  uint8_t loaded[icon::kIconBytes];
  std::memcpy(loaded, IconBitmap, sizeof loaded);
  const std::string written = icon::IconSourceText("FUZZ");
  icon::ClearRowsBeforeLoad();
  IconBitmap[32] = 0xee;
  IconBitmap[65] = 0xee;
  Check(Load(written));
  for (int i = 0; i < icon::kIconBytes; ++i) {
    const bool spare = i == 32 || i == 65;
    Check(IconBitmap[i] == (spare ? 0 : loaded[i]));
  }
  return 0;
}
