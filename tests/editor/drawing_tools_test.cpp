// The drawing tools as a user works them: tools chosen by their keys and the Draw pull-down,
// shapes that follow the held button in the grid and the preview and land at the release (or
// go again with Esc), fill, mirror drawing with every tool, the tool's mark beside the readout,
// one undo step for each use, and the F1 box.
#include "editor/drawing_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/drawing_geometry.h"
#include "editor/undo_history.h"
#include "icon/icon_bitmap.h"
#include "tests/editor/kav_fixture.h"
#include "toolkit/toolkit.h"

namespace kav_test {
namespace {

using editor::Cell;

class KavDrawingTest : public KavTest {
 public:
  void SetUp() override {
    KavTest::SetUp();
    StartKav();
  }
  bool Set(int column, int row) const {
    return icon::GetPixel(editor::IconBitmap, static_cast<int16_t>(column),
                          static_cast<int16_t>(row)) != 0;
  }
  icon::Icon IconOf(const std::vector<Cell>& cells) const {
    icon::Icon i;
    editor::PaintCells(i, cells, 1, 32);
    return i;
  }
  // Press on one cell, move cell by cell as a hand does (every pixel), hold there.
  void PressAndDragTo(Cell from, Cell to) {
    s().MoveTo(CellX(from.column), CellY(from.row));
    s().Press();
    int x = CellX(from.column), y = CellY(from.row);
    while (x != CellX(to.column) || y != CellY(to.row)) {
      x += (CellX(to.column) > x) - (CellX(to.column) < x);
      y += (CellY(to.row) > y) - (CellY(to.row) < y);
      s().MoveTo(x, y);
    }
  }
  void DragCells(Cell from, Cell to) {
    PressAndDragTo(from, to);
    s().Release();
  }
  void Undo() { s().Key(platform::Key::Char, 'z', false, /*ctrl=*/true); }
  void PaintFirst(const std::vector<Cell>& cells) {
    for (const Cell& c : cells) ClickCell(c.column, c.row);
  }
  // What the screen shows of cell (column, row) is ink.
  bool Shows(int column, int row) const { return CellColour(column, row) == editor::InkColour; }
};

TEST_F(KavDrawingTest, ALineFollowsTheHeldButtonAndLandsAtTheRelease) {
  s().Type("l");
  EXPECT_EQ(editor::CurrentTool, editor::DrawingTool::Line);
  PressAndDragTo({2, 3}, {9, 12});
  EXPECT_EQ(editor::IconBitmap, icon::Icon{}) << "nothing is set while the button is held";
  for (const Cell& c : editor::LineCells({2, 3}, {9, 12})) {
    EXPECT_TRUE(Shows(c.column, c.row)) << c.column << "," << c.row;
    EXPECT_EQ(PreviewColour(c.column < 8 ? c.column : c.column + 1, c.row), editor::InkColour);
  }
  EXPECT_FALSE(Shows(2, 4)) << "the cells of an earlier place of the line are shown clear again";
  s().Release();
  EXPECT_EQ(editor::IconBitmap, IconOf(editor::LineCells({2, 3}, {9, 12})));
  EXPECT_TRUE(ScreenShowsIcon());
  EXPECT_EQ(editor::ModifiedFlag, 1);
  Undo();
  EXPECT_EQ(editor::IconBitmap, icon::Icon{}) << "one use, one step";
  EXPECT_TRUE(ScreenShowsIcon());
}

TEST_F(KavDrawingTest, EscWhileHeldTakesTheShapeBack) {
  s().Type("b");
  PressAndDragTo({4, 4}, {10, 9});
  s().Key(platform::Key::Escape);
  EXPECT_TRUE(ScreenShowsIcon());
  s().MoveTo(CellX(12), CellY(12));  // nothing follows any more
  s().Release();
  EXPECT_EQ(editor::IconBitmap, icon::Icon{});
  EXPECT_TRUE(ScreenShowsIcon());
  EXPECT_EQ(editor::UndoStepCount(), 0);
  EXPECT_EQ(editor::ModifiedFlag, 0);
}

TEST_F(KavDrawingTest, ShapesStartingOnASetCellClearAndReleaseOffTheGridStillLands) {
  s().Type("B");
  DragCells({1, 1}, {8, 8});
  EXPECT_EQ(editor::IconBitmap, IconOf(editor::BoxCells({1, 1}, {8, 8}, true)));
  // A box from a set cell clears; the release beyond the grid's edge lands the shape there.
  s().Type("b");
  s().MoveTo(CellX(4), CellY(4));
  s().Press();
  for (int x = CellX(4); x <= editor::GridX2 + 30; ++x) s().MoveTo(x, CellY(6));
  s().Release();
  icon::Icon want = IconOf(editor::BoxCells({1, 1}, {8, 8}, true));
  editor::PaintCells(want, editor::BoxCells({4, 4}, {15, 6}, false), 0, 32);
  EXPECT_EQ(editor::IconBitmap, want);
  EXPECT_TRUE(ScreenShowsIcon());
  Undo();
  EXPECT_EQ(editor::IconBitmap, IconOf(editor::BoxCells({1, 1}, {8, 8}, true)));
}

TEST_F(KavDrawingTest, FillCoversAClosedRegionOrLeaksOutOfAnOpenOne) {
  s().Type("b");
  DragCells({3, 3}, {8, 8});
  s().Type("f");
  ClickCell(5, 5);
  EXPECT_EQ(editor::IconBitmap, IconOf(editor::BoxCells({3, 3}, {8, 8}, true)));
  ClickCell(5, 5);  // on a set cell: the whole set region clears
  EXPECT_EQ(editor::IconBitmap, icon::Icon{});
  Undo();
  EXPECT_EQ(editor::IconBitmap, IconOf(editor::BoxCells({3, 3}, {8, 8}, true)));
  Undo();
  EXPECT_EQ(editor::IconBitmap, IconOf(editor::BoxCells({3, 3}, {8, 8}, false)));
  // Open the wall and fill inside: everything but the wall.
  s().Type("p");
  ClickCell(8, 5);
  s().Type("f");
  ClickCell(5, 5);
  icon::Icon all_set;
  icon::Invert(all_set);
  EXPECT_EQ(editor::IconBitmap, all_set) << "inside, the gap and outside are one region";
  EXPECT_TRUE(ScreenShowsIcon());
}

struct MirrorCase {
  const char* name;
  const char* key;
  std::vector<Cell> drawn;  // the tool's own cells from (2, 3) to (5, 6), or the click's
};

class KavMirrorTest : public KavDrawingTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(KavMirrorTest, EveryToolDrawsItsMirrorToo) {
  const MirrorCase& c = GetParam();
  s().Type("m");
  EXPECT_EQ(editor::MirrorDrawing, 1);
  s().Type(c.key);
  if (std::string(c.key) == "f")
    ClickCell(2, 3);
  else
    DragCells({2, 3}, {5, 6});
  EXPECT_EQ(editor::IconBitmap, IconOf(editor::WithMirrors(c.drawn))) << c.name;
  EXPECT_TRUE(ScreenShowsIcon());
  Undo();
  EXPECT_EQ(editor::IconBitmap, icon::Icon{}) << "one step for both halves";
  // Toggled again: off.
  s().Type("m");
  s().Type(c.key);
  if (std::string(c.key) != "f") {
    DragCells({2, 3}, {5, 6});
    EXPECT_EQ(editor::IconBitmap, IconOf(c.drawn)) << c.name;
  }
}

std::vector<Cell> DiagonalPenCells() {
  // The hand's path from (2, 3) to (5, 6) goes along the diagonal, cell by cell.
  return {{2, 3}, {3, 4}, {4, 5}, {5, 6}};
}

INSTANTIATE_TEST_SUITE_P(
    Tools, KavMirrorTest,
    ::testing::Values(MirrorCase{"pen", "p", DiagonalPenCells()},
                      MirrorCase{"line", "l", editor::LineCells({2, 3}, {5, 6})},
                      MirrorCase{"box", "b", editor::BoxCells({2, 3}, {5, 6}, false)},
                      MirrorCase{"filled box", "B", editor::BoxCells({2, 3}, {5, 6}, true)},
                      MirrorCase{"fill", "f", editor::BoxCells({0, 0}, {15, 31}, true)}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(KavDrawingTest, TheChosenToolShowsBesideTheReadoutAndInTheDrawMenu) {
  const toolkit::Rect p = toolkit::FrameRect(editor::PreviewPanel);
  auto ink_in_mark = [&](int top) {
    int ink = 0;
    for (int y = p.y1 + top; y < p.y1 + top + 11; ++y)
      for (int x = p.x1 + 57; x < p.x1 + 68; ++x) ink += Pixel(x, y) == editor::InkColour;
    return ink;
  };
  EXPECT_EQ(ink_in_mark(6), 0) << "the pen shows nothing";
  s().Type("B");
  EXPECT_EQ(ink_in_mark(6), 121) << "a filled square";
  s().Type("l");
  EXPECT_EQ(ink_in_mark(6), 11) << "a line";
  EXPECT_EQ(ink_in_mark(20), 0);
  s().Type("m");
  EXPECT_GT(ink_in_mark(20), 20) << "mirror's mark below";
  EXPECT_TRUE(ShowsText("PX:", editor::InkColour)) << "the readout's texts stay";
  // The Draw pull-down marks the tool and the mirror, and its entries choose.
  s().Key(platform::Key::Char, 'd', /*alt=*/true);
  // Line and Mirror marked; Pen, the highlighted entry, not.
  EXPECT_TRUE(ShowsText("\xFB", 15));
  EXPECT_FALSE(ShowsText("\xFB", 3));
  EXPECT_TRUE(ShowsText("Shift+B", 15));
  s().KeepScreenshot("draw_menu");
  s().Key(platform::Key::Char, 's');
  EXPECT_EQ(editor::CurrentTool, editor::DrawingTool::Select);
  s().Key(platform::Key::Char, 'd', /*alt=*/true);
  s().Key(platform::Key::Char, 'p');
  EXPECT_EQ(editor::CurrentTool, editor::DrawingTool::Pen);
  EXPECT_EQ(ink_in_mark(6), 0);
  s().Type("m");
  s().Key(platform::Key::Char, 'd', /*alt=*/true);
  EXPECT_FALSE(ShowsText("\xFB", 15)) << "only the pen is marked now";
  EXPECT_TRUE(ShowsText("\xFB", 3)) << "on the highlighted entry";
}

TEST_F(KavDrawingTest, ToolKeysWaitWhileAPullDownTakesTheKeyboard) {
  s().Key(platform::Key::Char, 'f', /*alt=*/true);
  s().Type("l");  // File has no entry with L: the pull-down keeps it
  EXPECT_EQ(editor::CurrentTool, editor::DrawingTool::Pen);
  s().Key(platform::Key::Escape);
  s().Type("l");
  EXPECT_EQ(editor::CurrentTool, editor::DrawingTool::Line);
}

TEST_F(KavDrawingTest, F1ShowsTheKeysAndEscOrEnterClosesIt) {
  s().Key(platform::Key::F1);
  EXPECT_TRUE(ShowsText("Keys", 15));
  EXPECT_TRUE(ShowsText("Ctrl+Ins copy, Shift+Del cut, Shift+Ins paste,", 0));
  s().Key(platform::Key::Escape);
  EXPECT_FALSE(ShowsText("Ctrl+Ins copy", 0));
  s().Key(platform::Key::F1);
  s().Key(platform::Key::Enter);
  EXPECT_FALSE(ShowsText("Ctrl+Ins copy", 0));
  EXPECT_TRUE(ScreenShowsIcon());
}

}  // namespace
}  // namespace kav_test
