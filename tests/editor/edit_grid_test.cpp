// The edit grid and the preview worked with the mouse: strokes, their direction, the rims,
// strokes that leave the grid and come back, the readout, the preview's 9-dot column.
#include "icon/icon_bitmap.h"
#include "tests/editor/kav_fixture.h"
#include "toolkit/toolkit.h"

namespace kav_test {
namespace {

// Reads the icon in memory only, so a passing Set says nothing about drawing; the tests pair it
// with ScreenShowsIcon for that.
bool Set(int column, int row) {
  return icon::GetPixel(editor::IconBitmap, static_cast<int16_t>(column),
                        static_cast<int16_t>(row)) != 0;
}

class KavGridTest : public KavTest {
 protected:
  void SetUp() override {
    KavTest::SetUp();
    StartKav();
  }

  // The readout shows exactly these numbers: the font's glyphs in ink on paper.
  ::testing::AssertionResult ReadoutShows(int column, int row) const {
    // The area is taken from the panel's present frame, so the same check works after the panel
    // has been dragged elsewhere.
    const toolkit::Rect p = toolkit::FrameRect(editor::PreviewPanel);
    const toolkit::BitmapFont& font = toolkit::BuiltInFont14();
    for (int y = p.y1 + 5; y <= p.y1 + 34; ++y)
      for (int x = p.x1 + 35; x <= p.x1 + 55; ++x) {
        // Paper is expected unless a digit's dot falls here, so a digit left over from a longer
        // number fails: after 12, a 5 must leave the second place blank.
        int want = editor::PaperColour;
        for (auto [text, top] : {std::pair{std::to_string(column), p.y1 + 5},
                                 std::pair{std::to_string(row), p.y1 + 19}}) {
          const int dx = x - (p.x1 + 35), dy = y - top;
          // This test must come before the glyph lookup, since it keeps both the character index
          // and the glyph row in range.
          if (dy < 0 || dy >= font.height_px || dx / font.width_px >= int(text.size())) continue;
          const uint8_t bits = font.Glyph(uint8_t(text[dx / font.width_px]))[dy];
          // The highest bit is the leftmost dot. In a font 8 wide, dx 9 is dot 1 of the second
          // character, tested with 0x40.
          if (bits & (0x80 >> (dx % font.width_px))) want = editor::InkColour;
        }
        if (Pixel(x, y) != want)
          return ::testing::AssertionFailure()
                 << "readout pixel (" << x << ", " << y << ") for " << column << ", " << row;
      }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(KavGridTest, StrokeFromAClearCellSetsEveryCellItCrosses) {
  // Cells 3 and 5 are set beforehand to show that the stroke takes its direction from its first
  // cell, the clear (2, 5), and does not flip each cell on its way.
  ClickCell(3, 5);
  ClickCell(5, 5);
  ASSERT_TRUE(Set(3, 5) && Set(5, 5));
  Stroke(CellX(2), CellY(5), CellX(8), CellY(5));
  for (int column = 2; column <= 8; ++column) EXPECT_TRUE(Set(column, 5)) << column;
  EXPECT_FALSE(Set(1, 5));
  EXPECT_FALSE(Set(9, 5));
  EXPECT_EQ(editor::ModifiedFlag, 1);
  EXPECT_TRUE(ScreenShowsIcon());
}

TEST_F(KavGridTest, StrokeFromASetCellClearsEveryCellItCrosses) {
  Stroke(CellX(0), CellY(9), CellX(15), CellY(9));
  // Drawn upwards because (4, 9) is already set: a stroke starting there would erase column 4
  // instead of setting it.
  Stroke(CellX(4), CellY(20), CellX(4), CellY(9));  // down column 4 from a clear cell
  ASSERT_TRUE(Set(4, 12));
  Stroke(CellX(4), CellY(9), CellX(10), CellY(9));
  for (int column = 4; column <= 10; ++column) EXPECT_FALSE(Set(column, 9)) << column;
  EXPECT_TRUE(Set(3, 9));
  EXPECT_TRUE(Set(11, 9));
  EXPECT_TRUE(Set(4, 12)) << "a stroke along row 9 leaves column 4 below it";
  EXPECT_TRUE(ScreenShowsIcon());
}

TEST_F(KavGridTest, HoldingStillPaintsTheCellOnce) {
  s().MoveTo(CellX(6), CellY(6));
  s().Press();
  // The held pointer moves through x offsets -2, -1, 0 and 1, all within one 10-dot cell, so the
  // moves arrive without a new cell to paint.
  for (int step = 0; step < 4; ++step) s().MoveTo(CellX(6) + step - 2, CellY(6) + 1);
  EXPECT_TRUE(Set(6, 6));
  EXPECT_EQ(editor::CellDoneFlag, 1);
  s().Release();
  EXPECT_TRUE(Set(6, 6)) << "the release paints nothing";
  EXPECT_EQ(editor::PaintMode, 0);
  EXPECT_TRUE(ScreenShowsIcon());
}

TEST_F(KavGridTest, PointerWithoutAButtonOnlyMovesTheReadout) {
  // The cell (0, 0) comes first because a readout that redraws only on a change from a zero start
  // would miss it.
  s().MoveTo(CellX(0), CellY(0));
  EXPECT_TRUE(ReadoutShows(0, 0)) << "the first cell is shown, even (0, 0)";
  s().MoveTo(CellX(12), CellY(31));
  EXPECT_TRUE(ReadoutShows(12, 31));
  EXPECT_EQ(editor::ModifiedFlag, 0);
  EXPECT_TRUE(ScreenShowsIcon());
  for (int row = 0; row < 32; ++row)
    for (int column = 0; column < 16; ++column) ASSERT_FALSE(Set(column, row));
}

TEST_F(KavGridTest, RimsDoNothingAndKeepTheReadout) {
  // A known readout is put up first, so that a rim that changed or blanked it would show.
  s().MoveTo(CellX(7), CellY(8));
  ASSERT_TRUE(ReadoutShows(7, 8));
  // The last grid line and the shadow, on the right and at the bottom.
  for (auto [x, y] :
       {std::pair{editor::GridX + 160, CellY(3)}, std::pair{editor::GridX + 162, CellY(3)},
        std::pair{CellX(3), editor::GridY + 320}, std::pair{CellX(3), editor::GridY + 322}}) {
    s().Click(x, y);
    EXPECT_TRUE(ReadoutShows(7, 8)) << x << ", " << y;
  }
  EXPECT_EQ(editor::ModifiedFlag, 0);
  // These are the cells next to the rims; a position clamped to the nearest cell would have
  // painted them.
  EXPECT_FALSE(Set(15, 3));
  EXPECT_FALSE(Set(3, 31));
}

TEST_F(KavGridTest, GridLinesBelongToTheCellsRightAndBelow) {
  // Cells are 10 dots apart, so offsets 40 and 60 are the first dots of column 4 and row 6. One
  // dot less belongs to the cell before: 39 gives column 3, and 89 gives row 8.
  s().Click(editor::GridX + 10 * 4, editor::GridY + 10 * 6);
  EXPECT_TRUE(Set(4, 6));
  s().Click(editor::GridX + 10 * 4 - 1, editor::GridY + 10 * 9 - 1);
  EXPECT_TRUE(Set(3, 8));
  s().Click(editor::GridX + 1, editor::GridY + 1);
  EXPECT_TRUE(Set(0, 0));
  // The last dots inside the grid: 159 / 10 is column 15 and 319 / 10 is row 31.
  s().Click(editor::GridX + 159, editor::GridY + 319);
  EXPECT_TRUE(Set(15, 31));
  EXPECT_TRUE(ScreenShowsIcon());
}

TEST_F(KavGridTest, StrokeReleasedOffTheGridGoesOnWhenThePointerComesBack) {
  ClickCell(2, 3);  // a set cell that a new stroke would erase
  ASSERT_TRUE(Set(2, 3));
  s().MoveTo(CellX(2), CellY(2));
  s().Press();
  s().MoveTo(40, 300);  // off the grid, on the desktop
  s().Release();
  s().MoveTo(50, 320);
  // The second press is also off the grid, so it picks no direction. Were a new stroke to begin on
  // entering (2, 3), that set cell would make it erase.
  s().Press();
  s().MoveTo(CellX(2), CellY(3));
  s().MoveTo(CellX(2), CellY(4));
  s().Release();
  EXPECT_TRUE(Set(2, 2));
  EXPECT_TRUE(Set(2, 3)) << "the first press's direction holds";
  EXPECT_TRUE(Set(2, 4));
  EXPECT_TRUE(ScreenShowsIcon());
}

TEST_F(KavGridTest, RightButtonOverTheGridPaintsNothingAndEndsTheStroke) {
  ClickCell(1, 3);
  s().MoveTo(CellX(1), CellY(1));
  s().Press();
  s().MoveTo(40, 300);
  s().Release();
  // The stroke released on the desktop still has its direction here; the right click over the grid
  // is what drops it, bringing PaintMode to 0.
  s().Click(CellX(1), CellY(2), 1);  // right button alone
  EXPECT_FALSE(Set(1, 2));
  EXPECT_EQ(editor::PaintMode, 0);
  s().MoveTo(40, 300);
  s().Press();
  // The pointer enters on the set cell (1, 3), so the direction is chosen anew there. Under the
  // old stroke's direction the cell would have stayed set.
  s().MoveTo(CellX(1), CellY(3));
  s().Release();
  EXPECT_FALSE(Set(1, 3)) << "a new stroke from a set cell erases";
}

TEST_F(KavGridTest, PreviewRepeatsColumnSevenInItsNinthColumn) {
  // Icon columns 0 to 7 keep their place in the preview, dot 8 repeats column 7, and columns 8 to
  // 15 move one to the right, so column 15 lands on dot 16.
  ClickCell(7, 10);
  EXPECT_EQ(PreviewColour(7, 10), 0);
  EXPECT_EQ(PreviewColour(8, 10), 0);
  EXPECT_EQ(PreviewColour(9, 10), 15);
  EXPECT_EQ(PreviewColour(17, 10), 15) << "nothing is drawn past the right half";
  ClickCell(8, 11);
  EXPECT_EQ(PreviewColour(8, 11), 15);
  EXPECT_EQ(PreviewColour(9, 11), 0);
  ClickCell(15, 31);
  EXPECT_EQ(PreviewColour(16, 31), 0);
  EXPECT_TRUE(ScreenShowsIcon());
  ClickCell(7, 10);  // a stroke from a set cell clears both of its dots
  EXPECT_EQ(PreviewColour(7, 10), 15);
  EXPECT_EQ(PreviewColour(8, 10), 15);
  EXPECT_TRUE(ScreenShowsIcon());
}

TEST_F(KavGridTest, MovedPreviewPanelTakesItsReadoutAndPreviewAlong) {
  // One dot is drawn before the move, so the preview has something to carry along to its new
  // place.
  ClickCell(7, 2);
  s().Drag(20, 200, 20 + 400, 200 + 150, 1);  // the PreviewPanel, right button
  ASSERT_EQ(toolkit::FrameRect(editor::PreviewPanel).x1, 15 + 400);
  s().MoveTo(CellX(11), CellY(17));
  EXPECT_TRUE(ReadoutShows(11, 17));
  ClickCell(12, 18);
  EXPECT_TRUE(ScreenShowsIcon()) << "the preview is drawn at the panel's new place";
}

TEST_F(KavGridTest, RepaintAfterATransformKeepsTheReadout) {
  // Going to the tool takes the pointer off the grid, so the readout must still name the last cell
  // it was over.
  s().MoveTo(CellX(5), CellY(6));
  ClickTool(6);  // Invert
  EXPECT_TRUE(ReadoutShows(5, 6));
  EXPECT_TRUE(ScreenShowsIcon());
}

}  // namespace
}  // namespace kav_test
