// The clipboard's PNG pictures. (To be filled in with the shared PNG code.)
#include "editor/clipboard_pictures.h"

namespace editor {

std::string BlockAsPng(const CellBlock&) {
  return {};
}

PastedPicture PictureFromPng(std::string_view, int, int) {
  return {};
}

}  // namespace editor
