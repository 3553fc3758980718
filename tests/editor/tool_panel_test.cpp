// The ToolPanel's eight buttons worked with the mouse: each applies its transform once and
// marks the work modified, a press that slides off does nothing, and the borders between
// buttons lie where the button table puts them.
#include <utility>

#include "icon/icon_bitmap.h"
#include "tests/editor/kav_fixture.h"
#include "toolkit/toolkit.h"

namespace kav_test {
namespace {

using Bitmap = icon::Icon;
constexpr icon::Transform kTransforms[editor::kToolButtonCount] = {
    icon::ShiftUp,         icon::ShiftDown,     icon::ShiftLeft, icon::ShiftRight,
    icon::MirrorLeftRight, icon::FlipTopBottom, icon::Invert,    icon::Clear};

const Bitmap& Current() {
  return editor::IconBitmap;
}

// What the bitmap would be after the button's transform, run once on it now.
Bitmap AfterTransform(int button) {
  Bitmap after = Current();
  kTransforms[button](after, editor::RowCount);
  return after;
}

// Which button's transform turns `before` into the bitmap now; -1 for none (unchanged).
int ButtonThatRan(const Bitmap& before) {
  const Bitmap& now = Current();
  if (now == before) return -1;
  int found = -2;
  for (int button = 0; button < editor::kToolButtonCount; ++button) {
    Bitmap transformed = before;
    kTransforms[button](transformed, editor::RowCount);
    if (transformed == now) found = button;
  }
  return found;
}

class KavToolButtonTest : public KavTest, public ::testing::WithParamInterface<int> {};

TEST_P(KavToolButtonTest, AppliesItsTransformOnceAndMarksTheWork) {
  const int button = GetParam();
  StartKav();
  const Bitmap clear_after = AfterTransform(button);
  ClickTool(button);
  EXPECT_EQ(editor::ModifiedFlag, 1) << "even on a clear icon";
  EXPECT_EQ(Current(), clear_after);
  EXPECT_TRUE(ScreenShowsIcon());
  EXPECT_FALSE(s().waiting_in_routine()) << "the button is released";

  // A picture with pixels at the edges of both halves.
  for (auto [column, row] : {std::pair{0, 0}, std::pair{7, 3}, std::pair{8, 4}, std::pair{15, 31},
                             std::pair{9, 10}, std::pair{3, 16}})
    if (!icon::GetPixel(editor::IconBitmap, int16_t(column), int16_t(row))) ClickCell(column, row);
  const Bitmap expected = AfterTransform(button);
  ClickTool(button);
  EXPECT_EQ(Current(), expected);
  EXPECT_TRUE(ScreenShowsIcon());
  // The button face shows its picture again, drawn released.
  const toolkit::Rect t = ToolCorner();
  const editor::ToolButton& b = editor::ToolButtons[button];
  const toolkit::Picture& picture = editor::ToolPictures[button];
  int mismatches = 0;
  for (int i = 0; i < picture.pixel_count; ++i) {
    const toolkit::PicturePixel& p = picture.pixels[i];
    if (Pixel(t.x1 + b.x1 + 9 + p.x, t.y1 + b.y1 + 5 + p.y) != p.colour) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
}

std::string ToolName(const ::testing::TestParamInfo<int>& info) {
  static const char* const kNames[] = {
      "ShiftUp",         "ShiftDown",     "ShiftLeft", "ShiftRight",
      "MirrorLeftRight", "FlipTopBottom", "Invert",    "Clear"};
  return kNames[info.param];
}
INSTANTIATE_TEST_SUITE_P(EachButton, KavToolButtonTest, ::testing::Range(0, 8), ToolName);

TEST_F(KavTest, ToolPicturesFollowTheirRows) {
  // Button 1's frame and its chevrons, spot checks in 1-based picture columns and rows.
  const toolkit::Picture& up = editor::ToolPictures[0];
  EXPECT_EQ(up.width, 27);
  EXPECT_EQ(up.height, 14);
  auto colour_at = [](const toolkit::Picture& p, int column, int row) {
    for (int i = 0; i < p.pixel_count; ++i)
      if (p.pixels[i].x == column - 1 && p.pixels[i].y == row - 1) return int(p.pixels[i].colour);
    return -1;
  };
  EXPECT_EQ(colour_at(up, 1, 1), 8);
  EXPECT_EQ(colour_at(up, 2, 1), 0);
  EXPECT_EQ(colour_at(up, 27, 14), 15);
  EXPECT_EQ(colour_at(up, 3, 7), 15);
  EXPECT_EQ(colour_at(up, 4, 7), -1);
  EXPECT_EQ(colour_at(up, 13, 4), 8);  // row 4: ".........80F"
  EXPECT_EQ(colour_at(up, 14, 4), 0);
  EXPECT_EQ(colour_at(up, 15, 4), 15);
  // The frame all eight share: rows 1 and 14 dark grey, black, white; the sides of rows 2-13
  // dark grey, black, white at columns 1-3 and 25-27.
  for (int button = 0; button < editor::kToolButtonCount; ++button) {
    const toolkit::Picture& p = editor::ToolPictures[button];
    for (int row : {1, 14})
      for (int column = 1; column <= 27; ++column)
        EXPECT_EQ(colour_at(p, column, row), column == 1    ? 8
                                             : column == 27 ? 15
                                                            : 0)
            << "button " << button + 1 << " column " << column << " row " << row;
    for (int row = 2; row <= 13; ++row)
      for (int side : {0, 24}) {
        EXPECT_EQ(colour_at(p, side + 1, row), 8) << "button " << button + 1 << " row " << row;
        EXPECT_EQ(colour_at(p, side + 2, row), 0) << "button " << button + 1 << " row " << row;
        EXPECT_EQ(colour_at(p, side + 3, row), 15) << "button " << button + 1 << " row " << row;
      }
  }
  const toolkit::Picture& mirror = editor::ToolPictures[4];
  for (int column = 9; column <= 19; ++column) EXPECT_EQ(colour_at(mirror, column, 8), 0);
  EXPECT_EQ(colour_at(mirror, 8, 8), 8);
  EXPECT_EQ(colour_at(mirror, 20, 8), 15);
}

TEST_F(KavTest, PressThatSlidesOffDoesNothing) {
  StartKav();
  const toolkit::Rect t = ToolCorner();
  s().MoveTo(t.x1 + 27, t.y1 + 160);  // Invert
  s().Press();
  EXPECT_TRUE(s().waiting_in_routine());
  s().MoveTo(t.x1 + 70, t.y1 + 160);  // off the panel
  s().Release();
  EXPECT_EQ(editor::ModifiedFlag, 0);
  EXPECT_EQ(ButtonThatRan(Current()), -1);
  EXPECT_FALSE(icon::GetPixel(editor::IconBitmap, 0, 0));

  // Sliding from ShiftUp onto Invert with the button held: Invert runs on the release.
  s().MoveTo(t.x1 + 27, t.y1 + 15);
  s().Press();
  s().MoveTo(t.x1 + 27, t.y1 + 100);
  s().MoveTo(t.x1 + 27, t.y1 + 160);
  s().Release();
  EXPECT_EQ(editor::ModifiedFlag, 1);
  EXPECT_TRUE(icon::GetPixel(editor::IconBitmap, 0, 0)) << "inverted once";
  EXPECT_TRUE(icon::GetPixel(editor::IconBitmap, 15, 31));
}

struct BorderCase {
  int x, y;    // relative to the ToolPanel's corner
  int button;  // -1: none
};

void PrintTo(const BorderCase& c, std::ostream* os) {
  *os << "(" << c.x << ", " << c.y << ") -> button " << c.button;
}

class KavToolBorderTest : public KavTest, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(KavToolBorderTest, PressLandsOnTheButtonOfTheTable) {
  const BorderCase& c = GetParam();
  StartKav();
  ClickCell(9, 10);  // one pixel that every transform moves somewhere else
  const Bitmap before = Current();
  const toolkit::Rect t = ToolCorner();
  s().Click(t.x1 + c.x, t.y1 + c.y);
  EXPECT_EQ(ButtonThatRan(before), c.button);
}

INSTANTIATE_TEST_SUITE_P(
    Borders, KavToolBorderTest,
    ::testing::Values(BorderCase{27, 5, 0}, BorderCase{27, 28, 0}, BorderCase{27, 29, 1},
                      BorderCase{27, 52, 1}, BorderCase{27, 53, 2}, BorderCase{27, 76, 2},
                      BorderCase{27, 77, 3}, BorderCase{27, 100, 3}, BorderCase{27, 101, 4},
                      BorderCase{27, 124, 4}, BorderCase{27, 125, 5}, BorderCase{27, 148, 5},
                      BorderCase{27, 149, 6}, BorderCase{27, 172, 6}, BorderCase{27, 173, 7},
                      BorderCase{27, 196, 7}, BorderCase{27, 197, -1}, BorderCase{5, 40, 1},
                      BorderCase{50, 40, 1}, BorderCase{4, 40, -1}, BorderCase{51, 40, -1},
                      BorderCase{5, 185, 7}, BorderCase{50, 185, 7}, BorderCase{51, 185, -1},
                      BorderCase{27, 4, -1}),
    [](const ::testing::TestParamInfo<BorderCase>& info) {
      return "x" + std::to_string(info.param.x) + "y" + std::to_string(info.param.y);
    });

TEST_F(KavTest, RedisplayedPanelStillAppliesOnce) {
  StartKav();
  toolkit::DisplayWindow(editor::ToolPanel);
  toolkit::DisplayWindow(editor::ToolPanel);
  s().Settle();
  ClickTool(6);  // Invert: twice would give the clear icon back
  EXPECT_TRUE(icon::GetPixel(editor::IconBitmap, 4, 4));
  EXPECT_TRUE(ScreenShowsIcon());
}

TEST_F(KavTest, DraggedPanelTakesItsButtonsAlong) {
  StartKav();
  s().Drag(300, 80, 500, 200, 1);  // the ToolPanel's border, right button
  const toolkit::Rect t = ToolCorner();
  EXPECT_EQ(t.x1, 480);
  EXPECT_EQ(t.y1, 195);
  ClickTool(7);
  EXPECT_EQ(editor::ModifiedFlag, 1);
  ClickTool(6);
  EXPECT_TRUE(icon::GetPixel(editor::IconBitmap, 8, 8));
}

}  // namespace
}  // namespace kav_test
