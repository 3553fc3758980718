// The icon as text. The whole text is split into lines first, so that a picture of another
// size is reported with its size (its longest line by its number of lines) rather than at the
// first line that does not fit.
#include "pictures/text_format.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace pictures {

namespace {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// 1 set, 0 clear, -1 not a pixel.
int PixelOf(char c) {
  switch (c) {
    case '#':
    case 'X':
    case '*':
    case '1':
      return 1;
    case '.':
    case '-':
    case ' ':
    case '0':
      return 0;
    default:
      return -1;
  }
}

}  // namespace

Decoded DecodeText(std::string_view text) {
  const std::vector<std::string_view> lines = SplitLines(text);
  size_t width = 0;
  for (std::string_view line : lines) width = std::max(width, line.size());
  if (width != kIconWidth || lines.size() != kIconHeight)
    return WrongSize(static_cast<long long>(width), static_cast<long long>(lines.size()));

  icon::Icon icon;
  for (int row = 0; row < kIconHeight; ++row) {
    const std::string_view line = lines[static_cast<size_t>(row)];
    if (line.size() != kIconWidth)
      return Refused("line " + std::to_string(row + 1) + " has " + std::to_string(line.size()) +
                     " characters; every line of an icon has 16");
    for (int column = 0; column < kIconWidth; ++column) {
      const int pixel = PixelOf(line[static_cast<size_t>(column)]);
      if (pixel < 0)
        return Refused("line " + std::to_string(row + 1) + ", column " +
                       std::to_string(column + 1) +
                       " is not a pixel (set: # X * 1, clear: . - space 0)");
      if (pixel == 1) icon::SetPixel(icon, column, row);
    }
  }
  return Accepted(icon);
}

std::string EncodeText(const icon::Icon& icon) {
  std::string text;
  text.reserve((kIconWidth + 1) * kIconHeight);
  for (int row = 0; row < kIconHeight; ++row) {
    for (int column = 0; column < kIconWidth; ++column)
      text += icon::GetPixel(icon, column, row) ? '#' : '.';
    text += '\n';
  }
  return text;
}

}  // namespace pictures
