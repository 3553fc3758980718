// Fuzzes what kav takes from the clipboard, another program's bytes: arbitrary input as a text
// picture and as a PNG. What is read fits the icon and says the picture's own size; a text read
// is written back and read again the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/clipboard_pictures.h"

namespace {

void CheckPicture(const editor::PastedPicture& p) {
  if (!p.ok) {
    if (p.problem.empty()) std::abort();
    return;
  }
  const editor::CellBlock& b = p.block;
  if (b.width < 1 || b.width > 16 || b.height < 1 || b.height > 32) std::abort();
  if (b.cells.size() != static_cast<size_t>(b.width * b.height)) std::abort();
  if (p.width_px < b.width || p.height_px < b.height) std::abort();
  if ((p.width_px > b.width && b.width != 16) || (p.height_px > b.height && b.height != 32))
    std::abort();  // cropped only where the icon ends
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const editor::PastedPicture text = editor::PictureFromText(bytes, 16, 32);
  CheckPicture(text);
  if (text.ok) {
    const editor::PastedPicture again =
        editor::PictureFromText(editor::BlockAsText(text.block), 16, 32);
    if (!again.ok || !(again.block == text.block)) std::abort();
  }
  platform::ClipboardData clipboard;
  clipboard.png = bytes;
  CheckPicture(editor::PictureFromClipboard(clipboard, 16, 32));
  return 0;
}
