// The cells the drawing tools touch, worked out apart from the screen: a line, a box, the
// region a fill covers, the mirror of a cell, and a block of cells lifted out of an icon to be
// moved, transformed and stamped back.
#pragma once

#include <cstdint>
#include <vector>

#include "icon/icon_bitmap.h"

namespace editor {

inline constexpr int kIconColumns = 16;

struct Cell {
  int column = 0, row = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A rectangle of cells, both corners included, column1 <= column2 and row1 <= row2.
struct CellRect {
  int column1 = 0, row1 = 0, column2 = -1, row2 = -1;
  int width() const { return column2 - column1 + 1; }
  int height() const { return row2 - row1 + 1; }
  bool Empty() const { return column2 < column1 || row2 < row1; }
  bool Contains(Cell c) const {
    return c.column >= column1 && c.column <= column2 && c.row >= row1 && c.row <= row2;
  }
  friend bool operator==(const CellRect&, const CellRect&) = default;
};
CellRect RectBetween(Cell a, Cell b);  // the corners in any order

// Both ends included, one cell for each step along the longer axis, in order from `from`.
std::vector<Cell> LineCells(Cell from, Cell to);
// The outline of the rectangle between two corners, or all of it when filled.
std::vector<Cell> BoxCells(Cell a, Cell b, bool filled);
// The 4-connected cells that share the start cell's value, in rows 0 to row_count - 1.
std::vector<Cell> RegionCells(const icon::Icon& icon, Cell start, int row_count);
// The cell across the icon's vertical middle.
inline Cell MirroredCell(Cell c) {
  return {kIconColumns - 1 - c.column, c.row};
}
// The cells with their mirrors added (each once).
std::vector<Cell> WithMirrors(const std::vector<Cell>& cells);

// Every cell set (value 1) or cleared (value 0); cells outside the icon's rows are passed over.
void PaintCells(icon::Icon& icon, const std::vector<Cell>& cells, int value, int row_count);

// A block of cells, row by row, 1 = set.
struct CellBlock {
  int width = 0, height = 0;
  std::vector<uint8_t> cells;
  bool At(int column, int row) const {
    return cells[static_cast<size_t>(row * width + column)] != 0;
  }
  void Put(int column, int row, bool set) {
    cells[static_cast<size_t>(row * width + column)] = set ? 1 : 0;
  }
  friend bool operator==(const CellBlock&, const CellBlock&) = default;
};
CellBlock EmptyBlock(int width, int height);
CellBlock CutBlock(const icon::Icon& icon, const CellRect& rect);
// The block's cells over the icon with its top-left at (column, row), clear cells included;
// what falls outside the icon's rows and columns is dropped.
void StampBlock(icon::Icon& icon, const CellBlock& block, int column, int row, int row_count);

// The tool panel's transforms, on a block as on the whole icon: the shifts drop the cells they
// push over the edge and bring in clear ones.
enum class BlockTransform {
  ShiftUp,
  ShiftDown,
  ShiftLeft,
  ShiftRight,
  Mirror,
  Flip,
  Invert,
  Clear
};
void TransformBlock(CellBlock& block, BlockTransform transform);

}  // namespace editor
