// The icon bitmap: pixel addressing, the eight transforms at their edges, and the spare bytes
// that no transform may touch.
#include "icon/icon_bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pixel = std::pair<int, int>;  // column, row
using Pixels = std::set<Pixel>;

// One spare byte gets this value and the other its complement, so zeroing, inverting or swapping
// them, or copying one over the other, shows up.
constexpr uint8_t kSpareGuard = 0xA5;

// The tests rely on a layout of 66 bytes: byte r holds columns 0-7 of row r, byte 33 + r holds
// columns 8-15, and bytes 32 and 65 are spare. The leftmost column of each half is the high bit.
class IconBitmapTest : public ::testing::Test {
 protected:
  // Tests that loop over cases also call this by hand, since the framework runs it only once per
  // test and each case needs a fresh bitmap.
  void SetUp() override {
    bitmap_ = {};
    bitmap_.bytes[32] = kSpareGuard;
    // The complement is computed as an int, so it is cut back to a byte, 0x5A.
    bitmap_.bytes[65] = static_cast<uint8_t>(~kSpareGuard);
    row_count_ = 32;
  }
  // The transform on the test's icon with the test's row count.
  void Apply(icon::Transform transform) { transform(bitmap_, row_count_); }

  // Adds pixels to what is already there; it clears nothing.
  void Draw(const Pixels& pixels) {
    for (auto [c, r] : pixels)
      icon::SetPixel(bitmap_, static_cast<int16_t>(c), static_cast<int16_t>(r));
  }
  // Reads the icon back through GetPixel as a set, so expected pixels can be listed in any order.
  Pixels SetPixels() const {
    Pixels set;
    for (int r = 0; r < 32; ++r) {
      for (int c = 0; c < 16; ++c) {
        if (icon::GetPixel(bitmap_, static_cast<int16_t>(c), static_cast<int16_t>(r)))
          set.insert({c, r});
      }
    }
    return set;
  }
  void ExpectSpareBytesUntouched() const {
    EXPECT_EQ(bitmap_.bytes[32], kSpareGuard);
    EXPECT_EQ(bitmap_.bytes[65], static_cast<uint8_t>(~kSpareGuard));
  }
  // A picture with a distinct byte in every row of both planes.
  void DrawPattern() {
    // The products are cut to a byte: row 7 gives 270, stored as 14. The indexes stop at 31 and
    // 64, which leaves the guard bytes as SetUp made them.
    for (int r = 0; r < 32; ++r) {
      bitmap_.bytes[r] = static_cast<uint8_t>(r * 37 + 11);
      bitmap_.bytes[33 + r] = static_cast<uint8_t>(r * 91 + 200);
    }
  }
  std::vector<uint8_t> Bytes() const { return {bitmap_.bytes.begin(), bitmap_.bytes.end()}; }

  icon::Icon bitmap_;
  int16_t row_count_ = 32;
};

struct AddressCase {
  int column, row, byte;
  uint8_t mask;
};

TEST_F(IconBitmapTest, PixelOperationsAddressOneBitOfOneByte) {
  // For example, column 12 row 5 lies in the right half, so its byte is 33 + 5 = 38, and as the
  // fifth column of that half its mask is 0x80 >> 4 = 0x08.
  const AddressCase cases[] = {
      {0, 0, 0, 0x80},    {7, 0, 0, 0x01},   {8, 0, 33, 0x80},
      {15, 31, 64, 0x01}, {3, 17, 17, 0x10}, {12, 5, 38, 0x08},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.column) + " row " + std::to_string(c.row));
    SetUp();
    const auto col = static_cast<int16_t>(c.column), row = static_cast<int16_t>(c.row);
    EXPECT_EQ(icon::GetPixel(bitmap_, col, row), 0);
    icon::SetPixel(bitmap_, col, row);
    std::vector<uint8_t> expected(66, 0);
    expected[32] = kSpareGuard;
    expected[65] = static_cast<uint8_t>(~kSpareGuard);
    expected[static_cast<size_t>(c.byte)] = c.mask;
    // Comparing all 66 bytes catches a stray write anywhere, the spare bytes included.
    EXPECT_EQ(Bytes(), expected);
    EXPECT_NE(icon::GetPixel(bitmap_, col, row), 0);

    // Clearing takes away that bit only.
    bitmap_.bytes[c.byte] = 0xFF;
    // With all eight bits set first, clearing a wrong or an extra bit would show: mask 0x10 must
    // leave 0xEF.
    icon::ClearPixel(bitmap_, col, row);
    EXPECT_EQ(bitmap_.bytes[c.byte], static_cast<uint8_t>(0xFF & ~c.mask));
    EXPECT_EQ(icon::GetPixel(bitmap_, col, row), 0);
  }
}

struct TransformCase {
  const char* name;
  icon::Transform transform;
  Pixels before, after;
};

TEST_F(IconBitmapTest, TransformsMovePixelsAcrossTheEdgesThatMatter) {
  // Each case has pixels that must leave the icon or cross a boundary between halves or rows. With
  // 32 rows a flip sends row r to 31 - r, so 15 and 16 trade places; a mirror sends column c to 15
  // - c. No shift wraps round: in ShiftUp, (4,0) is lost and (4,1) takes its place.
  const TransformCase cases[] = {
      // Column 8 carries into column 7; column 0 falls off; column 15 is left clear.
      {"ShiftLeft",
       icon::ShiftLeft,
       {{8, 3}, {0, 5}, {15, 0}, {9, 31}},
       {{7, 3}, {14, 0}, {8, 31}}},
      // Column 7 carries into column 8; column 15 falls off.
      {"ShiftRight",
       icon::ShiftRight,
       {{7, 3}, {15, 5}, {0, 0}, {8, 31}},
       {{8, 3}, {1, 0}, {9, 31}}},
      {"ShiftUp",
       icon::ShiftUp,
       {{4, 0}, {4, 1}, {12, 31}, {15, 16}},
       {{4, 0}, {12, 30}, {15, 15}}},
      {"ShiftDown",
       icon::ShiftDown,
       {{4, 31}, {4, 0}, {12, 30}, {0, 15}},
       {{4, 1}, {12, 31}, {0, 16}}},
      {"MirrorLeftRight",
       icon::MirrorLeftRight,
       {{0, 2}, {7, 9}, {3, 31}, {15, 0}},
       {{15, 2}, {8, 9}, {12, 31}, {0, 0}}},
      {"FlipTopBottom",
       icon::FlipTopBottom,
       {{0, 0}, {10, 15}, {15, 31}, {5, 16}},
       {{0, 31}, {10, 16}, {15, 0}, {5, 15}}},
      {"Clear", icon::Clear, {{0, 0}, {15, 31}, {7, 12}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Draw(c.before);
    Apply(c.transform);
    EXPECT_EQ(SetPixels(), c.after);
    ExpectSpareBytesUntouched();
  }
}

TEST_F(IconBitmapTest, InvertTogglesEveryPixelAndClearOfAClearIconStaysClear) {
  Apply(icon::Invert);
  // 16 columns by 32 rows make 512 pixels.
  EXPECT_EQ(SetPixels().size(), 512u);
  ExpectSpareBytesUntouched();
  // With one hole in a full icon, the second invert must leave exactly that pixel set.
  icon::ClearPixel(bitmap_, 3, 4);
  Apply(icon::Invert);
  EXPECT_EQ(SetPixels(), (Pixels{{3, 4}}));
  SetUp();
  Apply(icon::Clear);
  EXPECT_TRUE(SetPixels().empty());
  ExpectSpareBytesUntouched();
}

TEST_F(IconBitmapTest, RepeatedShiftsClearAnyIcon) {
  const struct {
    const char* name;
    icon::Transform shift;
    int to_clear;      // shifts that clear a full icon
    size_t last_line;  // pixels of the one column or row left one shift before
  } shifts[] = {
      {"ShiftLeft", icon::ShiftLeft, 16, 32},
      {"ShiftRight", icon::ShiftRight, 16, 32},
      {"ShiftUp", icon::ShiftUp, 32, 16},
      {"ShiftDown", icon::ShiftDown, 32, 16},
  };
  for (const auto& s : shifts) {
    SCOPED_TRACE(s.name);
    SetUp();
    // Inverting the clear icon fills it, so every column and row has something to lose.
    Apply(icon::Invert);
    // Stops one shift short: after 15 shifts left only column 0 is still set, 32 pixels, and after
    // 31 shifts up only row 0, 16 pixels. The next shift must clear it.
    for (int i = 0; i < s.to_clear - 1; ++i) Apply(s.shift);
    EXPECT_EQ(SetPixels().size(), s.last_line);
    Apply(s.shift);
    EXPECT_TRUE(SetPixels().empty());
    ExpectSpareBytesUntouched();
  }
}

TEST_F(IconBitmapTest, EightLeftThenEightRightKeepsTheRightHalfOnly) {
  DrawPattern();
  const auto before = Bytes();
  // Eight shifts push the left half out and move the right half into its place; the eight shifts
  // back return it and fill the left half with clear columns.
  for (int i = 0; i < 8; ++i) Apply(icon::ShiftLeft);
  for (int i = 0; i < 8; ++i) Apply(icon::ShiftRight);
  for (int r = 0; r < 32; ++r) {
    EXPECT_EQ(bitmap_.bytes[r], 0) << "row " << r;
    EXPECT_EQ(bitmap_.bytes[33 + r], before[static_cast<size_t>(33 + r)]) << "row " << r;
  }
}

TEST_F(IconBitmapTest, ShiftUpThenDownLosesRowZeroOnly) {
  DrawPattern();
  const auto before = Bytes();
  Apply(icon::ShiftUp);
  // The row freed at the bottom must be clear in both halves, not a repeat of row 30 or the old
  // row 0.
  EXPECT_EQ(bitmap_.bytes[31], 0);
  EXPECT_EQ(bitmap_.bytes[64], 0);
  Apply(icon::ShiftDown);
  auto expected = before;
  expected[0] = 0;
  expected[33] = 0;
  EXPECT_EQ(Bytes(), expected);
}

TEST_F(IconBitmapTest, InvolutionsRestoreTheIconExactly) {
  const std::pair<const char*, icon::Transform> involutions[] = {
      {"MirrorLeftRight", icon::MirrorLeftRight},
      {"FlipTopBottom", icon::FlipTopBottom},
      {"Invert", icon::Invert},
  };
  for (const auto& [name, transform] : involutions) {
    SCOPED_TRACE(name);
    SetUp();
    DrawPattern();
    const auto before = Bytes();
    Apply(transform);
    // Without this check a transform that did nothing would pass as its own inverse.
    EXPECT_NE(Bytes(), before);
    Apply(transform);
    EXPECT_EQ(Bytes(), before);
  }
}

TEST_F(IconBitmapTest, MirrorReversesTheBitsOfEachHalf) {
  bitmap_.bytes[0] = 0xC1;   // columns 0, 1, 7
  bitmap_.bytes[33] = 0x12;  // columns 11, 14
  Apply(icon::MirrorLeftRight);
  // The halves trade places as well as being reversed: columns 11 and 14 of the right byte land on
  // 4 and 1, while 0, 1 and 7 of the left byte land on 15, 14 and 8.
  EXPECT_EQ(bitmap_.bytes[0], 0x48);   // columns 1, 4
  EXPECT_EQ(bitmap_.bytes[33], 0x83);  // columns 8, 14, 15
}

TEST_F(IconBitmapTest, TransformsStayWithinRowCount) {
  row_count_ = 20;
  DrawPattern();
  const auto before = Bytes();
  // With 20 rows the flip turns about the middle of those rows, so row 0 trades with row 19 and
  // not with row 31.
  Apply(icon::FlipTopBottom);
  for (int r = 0; r < 20; ++r) {
    EXPECT_EQ(bitmap_.bytes[r], before[static_cast<size_t>(19 - r)]) << "row " << r;
  }
  for (int r = 20; r < 32; ++r) EXPECT_EQ(bitmap_.bytes[r], before[static_cast<size_t>(r)]);
  Apply(icon::Invert);
  Apply(icon::Clear);
  // By now the right half's rows 20 to 31 have been through the flip, the invert and the clear,
  // and must still hold the pattern.
  for (int r = 20; r < 32; ++r)
    EXPECT_EQ(bitmap_.bytes[33 + r], before[static_cast<size_t>(33 + r)]);
}

TEST_F(IconBitmapTest, ClearingBeforeALoadCoversAll32RowsAndKeepsTheSpareBytes) {
  row_count_ = 8;
  DrawPattern();
  // The call takes no row count, so the 8 set above cannot limit it, and rows 8 to 31 must be
  // cleared as well.
  icon::ClearRowsBeforeLoad(bitmap_);
  for (int r = 0; r < 32; ++r) {
    EXPECT_EQ(bitmap_.bytes[r], 0);
    EXPECT_EQ(bitmap_.bytes[33 + r], 0);
  }
  ExpectSpareBytesUntouched();
}

}  // namespace
