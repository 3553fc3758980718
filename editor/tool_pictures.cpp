// The eight tool button pictures, 27x14 pixels each, encoded at compile time from their rows:
// a frame shared by all eight, and inside it one 21-character string per row (columns 4 to 24
// of rows 2 to 13), '8' dark grey, '0' black, 'F' white, '.' a pixel the picture leaves to the
// button face.
#include <array>
#include <string_view>

#include "editor/editor.h"
#include "platform/pc/palette.h"

namespace editor {
namespace {

inline constexpr int kPictureWidth = 27;
inline constexpr int kPictureHeight = 14;
inline constexpr int kInnerRows = 12;
inline constexpr int kInnerColumns = 21;
using namespace platform::colours;

using InnerRows = std::array<std::string_view, kInnerRows>;

// Top and bottom rows: dark grey, 25 black, white. Rows between: dark grey, black, white at
// both sides.
inline constexpr int kFramePixelCount = 2 * kPictureWidth + kInnerRows * 6;

constexpr int ColourOf(char c) {
  return c == '8' ? kDarkGrey : c == '0' ? kBlack : kWhite;
}

constexpr int CountListed(const InnerRows& rows) {
  int count = kFramePixelCount;
  for (std::string_view row : rows)
    for (char c : row)
      if (c != '.') ++count;
  return count;
}

template <int kCount>
constexpr std::array<toolkit::PicturePixel, kCount> EncodePicture(const InnerRows& rows) {
  std::array<toolkit::PicturePixel, kCount> pixels{};
  int at = 0;
  auto put = [&](int x, int y, int colour) {
    pixels[at++] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(colour)};
  };
  for (int y : {0, kPictureHeight - 1})
    for (int x = 0; x < kPictureWidth; ++x)
      put(x, y, x == 0 ? kDarkGrey : x == kPictureWidth - 1 ? kWhite : kBlack);
  for (int y = 1; y <= kInnerRows; ++y) {
    put(0, y, kDarkGrey);
    put(1, y, kBlack);
    put(2, y, kWhite);
    for (int column = 0; column < kInnerColumns; ++column) {
      const char c = rows[y - 1][column];
      if (c != '.') put(3 + column, y, ColourOf(c));
    }
    put(24, y, kDarkGrey);
    put(25, y, kBlack);
    put(26, y, kWhite);
  }
  return pixels;
}

constexpr std::array<InnerRows, kToolButtonCount> kInnerRowsOf = {{
    {{
        ".....................",  // row 2
        ".....................",  // row 3
        ".........80F.........",  // row 4
        "........80F0F........",  // row 5
        ".......80F.80F.......",  // row 6
        "......80F80F80F......",  // row 7
        "........80F0F........",  // row 8
        ".......80F.80F.......",  // row 9
        "......80F...80F......",  // row 10
        ".....................",  // row 11
        ".....................",  // row 12
        ".....................",  // row 13
    }},
    {{
        ".....................",  // row 2
        ".....................",  // row 3
        "......80F...80F......",  // row 4
        ".......80F.80F.......",  // row 5
        "........8080F........",  // row 6
        "......80F80F80F......",  // row 7
        ".......80F.80F.......",  // row 8
        "........8080F........",  // row 9
        ".........80F.........",  // row 10
        ".....................",  // row 11
        ".....................",  // row 12
        ".....................",  // row 13
    }},
    {{
        ".....................",  // row 2
        ".....................",  // row 3
        ".....................",  // row 4
        ".........80F80F......",  // row 5
        "........80F80F.......",  // row 6
        ".......80F80F........",  // row 7
        "......80F80F.........",  // row 8
        ".......80F80F........",  // row 9
        "........80F80F.......",  // row 10
        ".........80F80F......",  // row 11
        ".....................",  // row 12
        ".....................",  // row 13
    }},
    {{
        ".....................",  // row 2
        ".....................",  // row 3
        ".....................",  // row 4
        "......80F80F.........",  // row 5
        ".......80F80F........",  // row 6
        "........80F80F.......",  // row 7
        ".........80F80F......",  // row 8
        "........80F80F.......",  // row 9
        ".......80F80F........",  // row 10
        "......80F80F.........",  // row 11
        ".....................",  // row 12
        ".....................",  // row 13
    }},
    {{
        ".....................",  // row 2
        ".....................",  // row 3
        ".....................",  // row 4
        ".......80F.80F.......",  // row 5
        "......80F...80F......",  // row 6
        ".....80F.....80F.....",  // row 7
        "....800000000000F....",  // row 8
        ".....80F.....80F.....",  // row 9
        "......80F...80F......",  // row 10
        ".......80F.80F.......",  // row 11
        ".....................",  // row 12
        ".....................",  // row 13
    }},
    {{
        ".....................",  // row 2
        ".........80F.........",  // row 3
        "........8000F........",  // row 4
        ".......80.0.0F.......",  // row 5
        "......80F80F80F......",  // row 6
        ".........80F.........",  // row 7
        ".........80F.........",  // row 8
        "......80F80F80F......",  // row 9
        ".......80.0.0F.......",  // row 10
        "........8000F........",  // row 11
        ".........80F.........",  // row 12
        ".....................",  // row 13
    }},
    {{
        ".....................",  // row 2
        ".....................",  // row 3
        ".....................",  // row 4
        ".800000F.....800000F.",  // row 5
        ".80F.80F.....800000F.",  // row 6
        ".80F.80F.....800000F.",  // row 7
        ".80F.80F8000F800000F.",  // row 8
        ".80F.80F.....800000F.",  // row 9
        ".80F.80F.....800000F.",  // row 10
        ".800000F.....800000F.",  // row 11
        ".....................",  // row 12
        ".....................",  // row 13
    }},
    {{
        ".....................",  // row 2
        ".....................",  // row 3
        ".....................",  // row 4
        ".......800000F.......",  // row 5
        ".......80F.80F.......",  // row 6
        ".......80F.80F.......",  // row 7
        ".......80F.80F.......",  // row 8
        ".......80F.80F.......",  // row 9
        ".......80F.80F.......",  // row 10
        ".......800000F.......",  // row 11
        ".....................",  // row 12
        ".....................",  // row 13
    }},
}};

constexpr bool RowsWellFormed() {
  for (const InnerRows& picture : kInnerRowsOf)
    for (std::string_view row : picture) {
      if (row.size() != kInnerColumns) return false;
      for (char c : row)
        if (c != '.' && c != '8' && c != '0' && c != 'F') return false;
    }
  return true;
}
static_assert(RowsWellFormed(), "every picture row is 21 of '.', '8', '0', 'F'");

template <int kButton>
struct EncodedPicture {
  static constexpr int kCount = CountListed(kInnerRowsOf[kButton]);
  static constexpr std::array<toolkit::PicturePixel, kCount> kPixels =
      EncodePicture<kCount>(kInnerRowsOf[kButton]);
  static constexpr toolkit::Picture Picture() {
    return {kPictureWidth, kPictureHeight, kPixels.data(), kCount};
  }
};

}  // namespace

const toolkit::Picture ToolPictures[kToolButtonCount] = {
    EncodedPicture<0>::Picture(), EncodedPicture<1>::Picture(), EncodedPicture<2>::Picture(),
    EncodedPicture<3>::Picture(), EncodedPicture<4>::Picture(), EncodedPicture<5>::Picture(),
    EncodedPicture<6>::Picture(), EncodedPicture<7>::Picture(),
};

}  // namespace editor
