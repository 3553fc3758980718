// The logo picture: OSTRELL / ICON / EDITOR engraved in a light grey plate, 71x47 pixels.
// The capitals are drawn below as strokes ('#'); the engraving is worked out from them: each
// stroke pixel is black with dark grey on its left and white on its right.
#include <array>
#include <string_view>

#include "editor/editor.h"
#include "platform/pc/palette.h"

namespace editor {
namespace {

inline constexpr int kLogoWidth = 71;
inline constexpr int kLogoHeight = 47;
inline constexpr int kLetterHeight = 8;
inline constexpr int kLetterGap = 2;
inline constexpr int kWordColumn = 8;  // pixel column 9, counting from 1
using namespace platform::colours;

struct Letter {
  char name;
  std::array<std::string_view, kLetterHeight> rows;
};

constexpr Letter kLetters[] = {
    {'O', {".####.", "#....#", "#....#", "#....#", "#....#", "#....#", "#....#", ".####."}},
    {'S', {".####.", "#....#", "#.....", ".####.", ".....#", ".....#", "#....#", ".####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'R', {"#####.", "#....#", "#....#", "#####.", "#..#..", "#...#.", "#....#", "#....#"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#....", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'C', {".####.", "#....#", "#.....", "#.....", "#.....", "#.....", "#....#", ".####."}},
    // Seven wide, its diagonal in steps of two: no stroke stands one pixel from another, which
    // would leave a pixel that must be white for one stroke and dark grey for the next.
    {'N', {"#.....#", "##....#", "###...#", "#..#..#", "#..#..#", "#...###", "#....##", "#.....#"}},
    {'D', {"####..", "#...#.", "#....#", "#....#", "#....#", "#....#", "#...#.", "####.."}},
};

struct Word {
  std::string_view text;
  int top_row;  // 0-based: rows 8, 19 and 30 counting from 1
};
constexpr Word kWords[] = {{"OSTRELL", 7}, {"ICON", 18}, {"EDITOR", 29}};

constexpr const Letter& FindLetter(char name) {
  for (const Letter& letter : kLetters)
    if (letter.name == name) return letter;
  return kLetters[0];
}

using Strokes = std::array<std::array<bool, kLogoWidth>, kLogoHeight>;

constexpr Strokes LayOutStrokes() {
  Strokes strokes{};
  for (const Word& word : kWords) {
    int x = kWordColumn;
    for (char name : word.text) {
      const Letter& letter = FindLetter(name);
      for (int row = 0; row < kLetterHeight; ++row)
        for (size_t column = 0; column < letter.rows[row].size(); ++column)
          if (letter.rows[row][column] == '#') strokes[word.top_row + row][x + column] = true;
      x += static_cast<int>(letter.rows[0].size()) + kLetterGap;
    }
  }
  return strokes;
}

// The letters keep strokes at least two pixels apart, so every pixel beside a stroke has one
// colour to be.
constexpr bool NoStrokesOnePixelApart() {
  const Strokes strokes = LayOutStrokes();
  for (const auto& row : strokes)
    for (int x = 1; x + 1 < kLogoWidth; ++x)
      if (!row[x] && row[x - 1] && row[x + 1]) return false;
  return true;
}
static_assert(NoStrokesOnePixelApart());

// Every pixel of the plate, row by row.
constexpr std::array<toolkit::PicturePixel, kLogoWidth * kLogoHeight> EngraveLogo() {
  const Strokes strokes = LayOutStrokes();
  std::array<toolkit::PicturePixel, kLogoWidth * kLogoHeight> pixels{};
  int at = 0;
  for (int y = 0; y < kLogoHeight; ++y) {
    for (int x = 0; x < kLogoWidth; ++x) {
      const bool stroke_left = x > 0 && strokes[y][x - 1];
      const bool stroke_right = x + 1 < kLogoWidth && strokes[y][x + 1];
      int colour = kLightGrey;
      if (strokes[y][x])
        colour = kBlack;
      else if (stroke_left)
        colour = kWhite;
      else if (stroke_right)
        colour = kDarkGrey;
      pixels[at++] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                      static_cast<uint8_t>(colour)};
    }
  }
  return pixels;
}

constexpr auto kLogoPixels = EngraveLogo();

}  // namespace

const toolkit::Picture LogoPicture = {kLogoWidth, kLogoHeight, kLogoPixels.data(),
                                      static_cast<int>(kLogoPixels.size())};

}  // namespace editor
