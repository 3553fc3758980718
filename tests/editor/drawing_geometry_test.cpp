// The drawing tools' cells worked out apart from the screen: a line in every octant, a box from
// each corner, a fill of closed, open and set regions, mirrors, and blocks moved and transformed.
#include "editor/drawing_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using editor::Cell;
using editor::CellBlock;

// Puts cells in reading order, by row and then by column, so that a comparison ignores the order
// in which they were listed. Repeats are kept, so a cell listed twice still makes the comparison
// fail.
std::vector<Cell> Sorted(std::vector<Cell> cells) {
  std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  return cells;
}

struct LineCase {
  const char* name;
  Cell to;
  std::vector<Cell> cells;  // in order from (7, 15)
};

TEST(DrawingGeometry, LineInEveryOctantTakesTheNearestCellsInOrder) {
  // Each sloped end lies 5 cells along one axis and 2 along the other, so no step falls exactly
  // halfway between two cells. For (12, 17) the row offsets 0.4, 0.8, 1.2, 1.6 and 2 round to 0,
  // 1, 1, 2 and 2.
  const LineCase cases[] = {
      {"right, down a little", {12, 17}, {{7, 15}, {8, 15}, {9, 16}, {10, 16}, {11, 17}, {12, 17}}},
      {"down, right a little", {9, 20}, {{7, 15}, {7, 16}, {8, 17}, {8, 18}, {9, 19}, {9, 20}}},
      {"down, left a little", {5, 20}, {{7, 15}, {7, 16}, {6, 17}, {6, 18}, {5, 19}, {5, 20}}},
      {"left, down a little", {2, 17}, {{7, 15}, {6, 15}, {5, 16}, {4, 16}, {3, 17}, {2, 17}}},
      {"left, up a little", {2, 13}, {{7, 15}, {6, 15}, {5, 14}, {4, 14}, {3, 13}, {2, 13}}},
      {"up, left a little", {5, 10}, {{7, 15}, {7, 14}, {6, 13}, {6, 12}, {5, 11}, {5, 10}}},
      {"up, right a little", {9, 10}, {{7, 15}, {7, 14}, {8, 13}, {8, 12}, {9, 11}, {9, 10}}},
      {"right, up a little", {12, 13}, {{7, 15}, {8, 15}, {9, 14}, {10, 14}, {11, 13}, {12, 13}}},
      {"diagonal", {10, 18}, {{7, 15}, {8, 16}, {9, 17}, {10, 18}}},
      {"straight up", {7, 12}, {{7, 15}, {7, 14}, {7, 13}, {7, 12}}},
      {"one cell", {7, 15}, {{7, 15}}},
  };
  // Compared without Sorted, because the cells must run from the start of the line to its end.
  for (const LineCase& c : cases) EXPECT_EQ(editor::LineCells({7, 15}, c.to), c.cells) << c.name;
}

TEST(DrawingGeometry, BoxFromEachCornerCoversTheSameCells) {
  // Columns 3 to 6 and rows 4 to 6 make 12 cells, and the outline leaves out (4, 5) and (5, 5).
  // Both lists must be written in Sorted's order, since only the result is sorted.
  const std::vector<Cell> outline = {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {3, 5},
                                     {6, 5}, {3, 6}, {4, 6}, {5, 6}, {6, 6}};
  const std::vector<Cell> filled = {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {3, 5}, {4, 5},
                                    {5, 5}, {6, 5}, {3, 6}, {4, 6}, {5, 6}, {6, 6}};
  const Cell corners[4][2] = {
      {{3, 4}, {6, 6}}, {{6, 6}, {3, 4}}, {{6, 4}, {3, 6}}, {{3, 6}, {6, 4}}};
  for (const auto& c : corners) {
    EXPECT_EQ(Sorted(editor::BoxCells(c[0], c[1], false)), outline) << c[0].column << c[0].row;
    EXPECT_EQ(Sorted(editor::BoxCells(c[0], c[1], true)), filled) << c[0].column << c[0].row;
  }
  // Where the edges of a box coincide, a cell must still be listed once: one cell here, and 4
  // rather than 8 in the next check.
  EXPECT_EQ(editor::BoxCells({2, 2}, {2, 2}, false), (std::vector<Cell>{{2, 2}}));
  EXPECT_EQ(editor::BoxCells({2, 2}, {5, 2}, false).size(), 4u) << "a box one row high";
}

icon::Icon WithCells(const std::vector<Cell>& cells) {
  icon::Icon i;
  editor::PaintCells(i, cells, 1, 32);
  return i;
}

TEST(DrawingGeometry, FillCoversTheRegionOfTheStartCellsValueFourWays) {
  // The wall has 20 cells around 16 clear ones, so 476 of the icon's 512 cells lie outside it.
  std::vector<Cell> wall = editor::BoxCells({3, 3}, {8, 8}, false);
  const icon::Icon closed = WithCells(wall);
  EXPECT_EQ(Sorted(editor::RegionCells(closed, {5, 5}, 32)),
            Sorted(editor::BoxCells({4, 4}, {7, 7}, true)))
      << "inside a closed outline";
  EXPECT_EQ(editor::RegionCells(closed, {0, 0}, 32).size(), 16u * 32u - wall.size() - 16u)
      << "outside it";
  EXPECT_EQ(Sorted(editor::RegionCells(closed, {3, 3}, 32)), Sorted(wall)) << "the set wall";

  std::erase(wall, Cell{8, 5});  // a gap: inside and outside are one region
  const icon::Icon open = WithCells(wall);
  // The wall is down to 19 cells after the erase, so the region has 493.
  EXPECT_EQ(editor::RegionCells(open, {5, 5}, 32).size(), 16u * 32u - wall.size());

  // Cells touching only at a corner are two regions.
  const icon::Icon diagonal = WithCells({{1, 1}, {2, 2}});
  EXPECT_EQ(editor::RegionCells(diagonal, {1, 1}, 32), (std::vector<Cell>{{1, 1}}));
  // Rows past the rows in use are not filled.
  EXPECT_EQ(editor::RegionCells(icon::Icon{}, {0, 0}, 20).size(), 16u * 20u);
  // A start below the rows in use gives no cells at all, although row 25 exists in the icon.
  EXPECT_TRUE(editor::RegionCells(icon::Icon{}, {0, 25}, 20).empty());
}

TEST(DrawingGeometry, MirrorsAreAcrossTheVerticalMiddleAndEachCellOnce) {
  EXPECT_EQ(editor::MirroredCell({0, 3}), (Cell{15, 3}));
  EXPECT_EQ(editor::MirroredCell({7, 9}), (Cell{8, 9}));
  // (2, 1) and (13, 1) are each other's mirrors, so neither adds a cell; only (5, 4) gains one, at
  // column 15 - 5 = 10.
  EXPECT_EQ(editor::WithMirrors({{2, 1}, {13, 1}, {5, 4}}),
            (std::vector<Cell>{{2, 1}, {13, 1}, {5, 4}, {10, 4}}));
}

// Reads a block from text, where '#' is a set cell and anything else a clear one. The first row
// gives the width, so there must be at least one row and none may be shorter than the first.
CellBlock BlockOf(const std::vector<std::string>& rows) {
  CellBlock b = editor::EmptyBlock(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int r = 0; r < b.height; ++r)
    for (int c = 0; c < b.width; ++c)
      b.Put(c, r, rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#');
  return b;
}

TEST(DrawingGeometry, BlockTransformsWorkInsideTheBlock) {
  using editor::BlockTransform;
  // The shifts do not wrap round: ShiftRight turns "##." into ".##", while ShiftUp loses the top
  // row and brings in a clear one at the bottom.
  const CellBlock start = BlockOf({"##.", "#..", "..."});
  const struct {
    BlockTransform transform;
    std::vector<std::string> rows;
  } cases[] = {
      {BlockTransform::ShiftUp, {"#..", "...", "..."}},
      {BlockTransform::ShiftDown, {"...", "##.", "#.."}},
      {BlockTransform::ShiftLeft, {"#..", "...", "..."}},
      {BlockTransform::ShiftRight, {".##", ".#.", "..."}},
      {BlockTransform::Mirror, {".##", "..#", "..."}},
      {BlockTransform::Flip, {"...", "#..", "##."}},
      {BlockTransform::Invert, {"..#", ".##", "###"}},
      {BlockTransform::Clear, {"...", "...", "..."}},
  };
  for (const auto& c : cases) {
    // TransformBlock changes its argument, so each case starts from a fresh copy.
    CellBlock b = start;
    editor::TransformBlock(b, c.transform);
    EXPECT_EQ(b, BlockOf(c.rows)) << static_cast<int>(c.transform);
  }
}

TEST(DrawingGeometry, ABlockStampedNearTheEdgeDropsWhatFallsOutside) {
  icon::Icon i;
  const CellBlock block = BlockOf({"##", "##"});
  // Only the block's top left cell lands, on the icon's last column and row; the other three would
  // be at column 16 or row 32.
  editor::StampBlock(i, block, 15, 31, 32);
  EXPECT_EQ(i, WithCells({{15, 31}}));
  editor::StampBlock(i, editor::EmptyBlock(2, 2), 14, 30, 32);
  EXPECT_EQ(i, icon::Icon{}) << "clear cells are stamped too";
  const icon::Icon cut_from = WithCells({{4, 5}, {6, 6}});
  // The rectangle includes both its corners: columns 4 to 6 and rows 5 to 6 give a block 3 wide
  // and 2 high.
  EXPECT_EQ(editor::CutBlock(cut_from, {4, 5, 6, 6}), BlockOf({"#..", "..#"}));
}

}  // namespace
