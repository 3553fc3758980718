// The drawing tools' cells: lines, boxes, fill regions, mirrors and blocks of cells.
#include "editor/drawing_geometry.h"

#include <algorithm>
#include <cstdlib>

namespace editor {

// Works out which cells a shape, fill or mirror covers, and lifts blocks of cells out of an icon,
// changes them and stamps them back. The shape functions only return lists of cells, and
// PaintCells and StampBlock are what change an icon. Lists may hold cells outside the icon, since
// those two drop them on painting. No state is kept between calls.
CellRect RectBetween(Cell a, Cell b) {
  return {std::min(a.column, b.column), std::min(a.row, b.row), std::max(a.column, b.column),
          std::max(a.row, b.row)};
}

std::vector<Cell> LineCells(Cell from, Cell to) {
  std::vector<Cell> cells;
  const int dx = std::abs(to.column - from.column), dy = std::abs(to.row - from.row);
  const int sx = to.column >= from.column ? 1 : -1, sy = to.row >= from.row ? 1 : -1;
  const int steps = std::max(dx, dy);
  // Along the longer axis one cell a step; on the other the nearest cell to the true line,
  // halves rounded away from the start.
  for (int i = 0; i <= steps; ++i) {
    const int major = i;
    // Adding steps before dividing by 2 * steps rounds to the nearest cell. With dx 4 and dy 2 the
    // rows for i = 0 to 4 are 0, 1, 1, 2, 2. Equal ends give steps 0, which must not reach the
    // division.
    const int minor_units = steps == 0 ? 0 : (2 * major * std::min(dx, dy) + steps) / (2 * steps);
    if (dx >= dy)
      cells.push_back({from.column + sx * major, from.row + sy * minor_units});
    else
      cells.push_back({from.column + sx * minor_units, from.row + sy * major});
  }
  return cells;
}

std::vector<Cell> BoxCells(Cell a, Cell b, bool filled) {
  const CellRect r = RectBetween(a, b);
  std::vector<Cell> cells;
  for (int row = r.row1; row <= r.row2; ++row)
    for (int column = r.column1; column <= r.column2; ++column)
      if (filled || row == r.row1 || row == r.row2 || column == r.column1 || column == r.column2)
        cells.push_back({column, row});
  return cells;
}

namespace {

// Makes no range check of its own; RegionCells tests InIcon first, and CutBlock relies on its
// caller's rectangle.
bool IsSet(const icon::Icon& icon, Cell c) {
  return icon::GetPixel(icon, static_cast<int16_t>(c.column), static_cast<int16_t>(c.row)) != 0;
}

bool InIcon(Cell c, int row_count) {
  return c.column >= 0 && c.column < kIconColumns && c.row >= 0 && c.row < row_count;
}

}  // namespace

// A flood fill with its own stack instead of recursion. The cells come out in the order visited,
// not row by row, and a start outside the icon gives an empty list.
std::vector<Cell> RegionCells(const icon::Icon& icon, Cell start, int row_count) {
  std::vector<Cell> region;
  if (!InIcon(start, row_count)) return region;
  const bool value = IsSet(icon, start);
  std::vector<uint8_t> seen(static_cast<size_t>(kIconColumns * row_count), 0);
  auto seen_at = [&](Cell c) -> uint8_t& {
    return seen[static_cast<size_t>(c.row * kIconColumns + c.column)];
  };
  std::vector<Cell> todo{start};
  // Cells are marked when they are put on the stack, not when taken off, so one reached from two
  // neighbours is listed once.
  seen_at(start) = 1;
  while (!todo.empty()) {
    const Cell c = todo.back();
    todo.pop_back();
    region.push_back(c);
    const Cell next[4] = {
        {c.column - 1, c.row}, {c.column + 1, c.row}, {c.column, c.row - 1}, {c.column, c.row + 1}};
    for (const Cell& n : next) {
      // The range test has to come first, because seen_at indexes the vector unchecked.
      if (!InIcon(n, row_count) || seen_at(n) || IsSet(icon, n) != value) continue;
      seen_at(n) = 1;
      todo.push_back(n);
    }
  }
  return region;
}

std::vector<Cell> WithMirrors(const std::vector<Cell>& cells) {
  std::vector<Cell> out = cells;
  for (const Cell& c : cells) {
    const Cell m = MirroredCell(c);
    // The search covers the cells given and the mirrors added so far, so a shape that crosses the
    // middle gains no duplicates. Column 3 mirrors to 12, and with 16 columns no cell is its own
    // mirror.
    if (std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
  }
  return out;
}

void PaintCells(icon::Icon& icon, const std::vector<Cell>& cells, int value, int row_count) {
  for (const Cell& c : cells) {
    if (!InIcon(c, row_count)) continue;
    if (value)
      icon::SetPixel(icon, static_cast<int16_t>(c.column), static_cast<int16_t>(c.row));
    else
      icon::ClearPixel(icon, static_cast<int16_t>(c.column), static_cast<int16_t>(c.row));
  }
}

// Negative sizes become 0, so a default CellRect, whose width and height are 0, or an inverted one
// gives a block without cells.
CellBlock EmptyBlock(int width, int height) {
  CellBlock block;
  block.width = std::max(0, width);
  block.height = std::max(0, height);
  block.cells.assign(static_cast<size_t>(block.width * block.height), 0);
  return block;
}

CellBlock CutBlock(const icon::Icon& icon, const CellRect& rect) {
  CellBlock block = EmptyBlock(rect.width(), rect.height());
  for (int row = 0; row < block.height; ++row)
    for (int column = 0; column < block.width; ++column)
      block.Put(column, row, IsSet(icon, {rect.column1 + column, rect.row1 + row}));
  return block;
}

void StampBlock(icon::Icon& icon, const CellBlock& block, int column, int row, int row_count) {
  for (int r = 0; r < block.height; ++r)
    for (int c = 0; c < block.width; ++c) {
      // May be negative or past the edge when the block hangs over it: at column 14 a block 4 wide
      // keeps its first two columns.
      const Cell at{column + c, row + r};
      if (!InIcon(at, row_count)) continue;
      PaintCells(icon, {at}, block.At(c, r) ? 1 : 0, row_count);
    }
}

void TransformBlock(CellBlock& block, BlockTransform transform) {
  // The cells are read from this copy while the block is overwritten. In place, ShiftDown would
  // clear row 0 and then copy that clear row all the way down.
  const CellBlock was = block;
  const int w = block.width, h = block.height;
  // Reads past the edge count as clear, which is what brings clear cells in behind a shift.
  auto from = [&](int c, int r) { return c >= 0 && c < w && r >= 0 && r < h && was.At(c, r); };
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      bool v = false;
      switch (transform) {
        case BlockTransform::ShiftUp:
          v = from(c, r + 1);
          break;
        case BlockTransform::ShiftDown:
          v = from(c, r - 1);
          break;
        case BlockTransform::ShiftLeft:
          v = from(c + 1, r);
          break;
        case BlockTransform::ShiftRight:
          v = from(c - 1, r);
          break;
        case BlockTransform::Mirror:
          // In a block 5 wide, column 0 takes column 4 and column 2 keeps its own value.
          v = from(w - 1 - c, r);
          break;
        case BlockTransform::Flip:
          v = from(c, h - 1 - r);
          break;
        case BlockTransform::Invert:
          v = !from(c, r);
          break;
        case BlockTransform::Clear:
          v = false;
          break;
      }
      block.Put(c, r, v);
    }
}

}  // namespace editor
