// The clipboard's PNG pictures: a block of cells as a 1-bit PNG, and another program's PNG of
// any size as a block, by the pictures library (libpng loaded on the first PNG).
#include <algorithm>

#include "editor/clipboard_pictures.h"
#include "pictures/png_format.h"

namespace editor {

std::string BlockAsPng(const CellBlock& block) {
  pictures::BilevelImage image(block.width, block.height);
  for (int row = 0; row < block.height; ++row)
    for (int column = 0; column < block.width; ++column)
      if (block.At(column, row)) image.SetDark(column, row);
  return pictures::EncodeBilevelPng(image);
}

PastedPicture PictureFromPng(std::string_view png, int max_width, int max_height) {
  const pictures::DecodedPicture decoded = pictures::DecodePngPicture(png, max_width, max_height);
  PastedPicture picture;
  if (!decoded.ok || decoded.image.width_px() == 0 || decoded.image.height_px() == 0) {
    picture.problem = decoded.problem.empty() ? "The clipboard holds no picture"
                                              : "The clipboard's picture: " + decoded.problem;
    return picture;
  }
  picture.ok = true;
  // Held to what an int counts; a picture that large was refused unread anyway.
  picture.width_px = static_cast<int>(std::min<long long>(decoded.width_px, 1 << 30));
  picture.height_px = static_cast<int>(std::min<long long>(decoded.height_px, 1 << 30));
  picture.block = EmptyBlock(decoded.image.width_px(), decoded.image.height_px());
  for (int row = 0; row < picture.block.height; ++row)
    for (int column = 0; column < picture.block.width; ++column)
      picture.block.Put(column, row, decoded.image.IsDark(column, row));
  return picture;
}

}  // namespace editor
