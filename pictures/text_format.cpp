// The icon as text. The whole text is measured first, so that a picture of another size is
// reported with its size (its longest line by its number of lines) rather than at the first
// line that does not fit; only the lines an icon can use are kept, so that a text of millions
// of lines costs no more memory than one of 32.
#include "pictures/text_format.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace pictures {

namespace {

struct Lines {
  size_t count = 0;
  size_t width = 0;                                   // of the longest line
  std::array<std::string_view, kIconHeight> first{};  // the first lines, as many as there are
};

Lines MeasureLines(std::string_view text) {
  Lines lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (lines.count < lines.first.size()) lines.first[lines.count] = line;
    ++lines.count;
    lines.width = std::max(lines.width, line.size());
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
  const Lines lines = MeasureLines(text);
  if (lines.width != kIconWidth || lines.count != kIconHeight)
    return WrongSize(static_cast<long long>(lines.width), static_cast<long long>(lines.count));

  icon::Icon icon;
  for (int row = 0; row < kIconHeight; ++row) {
    const std::string_view line = lines.first[static_cast<size_t>(row)];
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
