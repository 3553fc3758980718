// A block of cells as the clipboard carries it to and from other programs: a text picture
// ('#' set, '.' clear, one line a row) and a PNG picture (dark pixels set).
#pragma once

#include <string>
#include <string_view>

#include "editor/drawing_geometry.h"
#include "platform/pc/host.h"

namespace editor {

std::string BlockAsText(const CellBlock& block);
// A 1-bit greyscale PNG, black set; empty when no PNG encoder can be had.
std::string BlockAsPng(const CellBlock& block);

// What the clipboard held, as a block no larger than max_width x max_height (its top left
// when the picture is larger), with the picture's own size; or why it is no picture.
struct PastedPicture {
  bool ok = false;
  CellBlock block;
  int width_px = 0, height_px = 0;
  std::string problem;
};
// Text lines of "#", "X", "*" or "1" (set) and ".", "-", " " or "0" (clear), ending in LF or
// CR LF; lines shorter than the longest are clear to its width.
PastedPicture PictureFromText(std::string_view text, int max_width, int max_height);
// Any PNG: a pixel is set where it is dark and at least half opaque.
PastedPicture PictureFromPng(std::string_view png, int max_width, int max_height);
// The PNG form first, then the text.
PastedPicture PictureFromClipboard(const platform::ClipboardData& data, int max_width,
                                   int max_height);

}  // namespace editor
