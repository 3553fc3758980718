// Fuzzes the editor's icon file reader: arbitrary bytes through the declaration search and the
// eight value reads. The icon lives on the heap, so AddressSanitizer's red zones around its 66
// bytes catch any store past them; on top of that the run checks what the reader may change,
// and that whatever it loaded is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "icon/icon_bitmap.h"
#include "icon/icon_source_file.h"
#include "platform/dos/dos_text_reader.h"

namespace {

bool Load(const std::string& text, icon::Icon& picture) {
  std::istringstream stream(text);
  platform::TextReader in(stream);
  const bool found = icon::FindIconDeclaration(in);
  if (found) icon::ReadIconValues(in, picture);
  return found;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Distinct bytes everywhere, spare bytes included, so an unexpected store shows.
  icon::Icon before;
  for (int i = 0; i < icon::kIconBytes; ++i)
    before.bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + 3);
  auto picture = std::make_unique<icon::Icon>(before);

  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!Load(text, *picture)) {
    Check(*picture == before);
    return 0;
  }

  // Whatever was loaded survives a save and a load, and leaves the spare bytes clear.
  const icon::Icon loaded = *picture;
  const std::string written = icon::IconSourceText(loaded, "FUZZ");
  icon::ClearRowsBeforeLoad(*picture);
  picture->bytes[32] = 0xee;
  picture->bytes[65] = 0xee;
  Check(Load(written, *picture));
  for (size_t i = 0; i < before.bytes.size(); ++i) {
    const bool spare = i == 32 || i == 65;
    Check(picture->bytes[i] == (spare ? 0 : loaded.bytes[i]));
  }
  return 0;
}
