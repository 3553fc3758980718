// Blocks of cells as text pictures and PNG pictures for the clipboard.
#include "editor/clipboard_pictures.h"

#include <algorithm>
#include <vector>

namespace editor {
namespace {

// Carries a block of cells to and from the '#' and '.' lines of a text picture, and decides which
// form of the clipboard's data is read. A PNG that fails to read gives way to the text when there
// is one. The text reader splits and checks the lines before it makes a block, so a refused text
// comes back with only a problem and an empty block.
bool SetChar(char c) {
  return c == '#' || c == 'X' || c == '*' || c == '1';
}
bool ClearChar(char c) {
  return c == '.' || c == '-' || c == ' ' || c == '0';
}

PastedPicture NoPicture() {
  PastedPicture p;
  p.problem = "The clipboard holds no picture";
  return p;
}

}  // namespace

std::string BlockAsText(const CellBlock& block) {
  std::string text;
  // One more than the width for each row's line end: a block 16 wide and 4 high takes 17 * 4 = 68
  // characters.
  text.reserve(static_cast<size_t>((block.width + 1) * block.height));
  for (int row = 0; row < block.height; ++row) {
    for (int column = 0; column < block.width; ++column) text += block.At(column, row) ? '#' : '.';
    text += '\n';
  }
  return text;
}

PastedPicture PictureFromText(std::string_view text, int max_width, int max_height) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // A last line without a line end gives npos, and the emptied text then ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  // Blank lines at the end are no rows (a trailing line end, an editor's last empty line).
  while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string_view::npos)
    lines.pop_back();
  size_t width = 0;
  for (std::string_view line : lines) {
    // One foreign character, a tab included, refuses the whole text. An empty line passes and
    // becomes a clear row.
    if (!std::all_of(line.begin(), line.end(), [](char c) { return SetChar(c) || ClearChar(c); }))
      return NoPicture();
    width = std::max(width, line.size());
  }
  if (lines.empty() || width == 0) return NoPicture();
  PastedPicture p;
  p.ok = true;
  // The size before cropping, which tells the caller that cells were lost: 20 by 10 under limits
  // of 16 by 16 gives a block of 16 by 10.
  p.width_px = static_cast<int>(width);
  p.height_px = static_cast<int>(lines.size());
  p.block = EmptyBlock(std::min(p.width_px, max_width), std::min(p.height_px, max_height));
  for (int row = 0; row < p.block.height; ++row) {
    const std::string_view line = lines[static_cast<size_t>(row)];
    // The block starts clear, so a short line needs no filling out.
    for (int column = 0; column < p.block.width && column < static_cast<int>(line.size()); ++column)
      p.block.Put(column, row, SetChar(line[static_cast<size_t>(column)]));
  }
  return p;
}

PastedPicture PictureFromClipboard(const platform::ClipboardData& data, int max_width,
                                   int max_height) {
  if (!data.png.empty()) {
    PastedPicture p = PictureFromPng(data.png, max_width, max_height);
    // With no text to fall back on, the PNG's own problem is returned.
    if (p.ok || data.text.empty()) return p;
  }
  if (!data.text.empty()) return PictureFromText(data.text, max_width, max_height);
  return NoPicture();
}

}  // namespace editor
