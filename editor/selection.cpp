// The selection: a block of cells lifted over the icon with what lies beneath it kept, shown
// with a dotted frame in the grid. It moves (by a drag or the arrow keys), takes the tool
// panel's transforms, is cleared by Delete and dropped by Esc or a press outside it; each of
// those is one undo step. The icon always shows the block in its place, so a save or a copy
// never needs to know a selection stands.
#include "editor/drawing_tools.h"
#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/undo_history.h"

namespace editor {
namespace {

bool Stands = false;
CellRect Where;
CellBlock Block;
icon::Icon Beneath;    // the icon without the block
icon::Icon WithBlock;  // IconBitmap as the selection last left it

void NudgeKeys(bool on) {
  using platform::Key;
  const struct {
    Key key;
    toolkit::Handler handler;
  } keys[] = {{Key::Left, NudgeLeftKey},
              {Key::Right, NudgeRightKey},
              {Key::Up, NudgeUpKey},
              {Key::Down, NudgeDownKey}};
  for (const auto& k : keys) {
    if (on)
      toolkit::AddShortcutKey(k.key, 0, toolkit::Modifiers::None, k.handler);
    else
      toolkit::RemoveShortcutKey(k.key, 0, toolkit::Modifiers::None);
  }
}

void Stand(const CellRect& rect, const CellBlock& block, const icon::Icon& beneath) {
  Where = rect;
  Block = block;
  Beneath = beneath;
  WithBlock = IconBitmap;
  Stands = true;
  DrawCellFrame(Where);
  NudgeKeys(true);
  UpdateGridCapture();
}

void Forget() {
  Stands = false;
  NudgeKeys(false);
  UpdateGridCapture();
}

// The screen rectangle of the frame around a rectangle of cells: the grid lines around it.
toolkit::Rect FrameLines(const CellRect& r) {
  return {GridX + 10 * r.column1, GridY + 10 * r.row1, GridX + 10 * (r.column2 + 1),
          GridY + 10 * (r.row2 + 1)};
}

// The outer outline lies on grid lines; the inner one in the cells along the edge, leaving the
// grid lines it crosses alone, so that taking the frame away is redrawing those cells and lines.
void DashedOutline(const toolkit::Rect& r, bool ink_first) {
  auto plot = [&](int x, int y) {
    if (!ink_first && ((x - GridX) % 10 == 0 || (y - GridY) % 10 == 0)) return;
    const bool ink = (((x + y) / 3) % 2 == 0) == ink_first;
    toolkit::PlotPixel(x, y, ink ? InkColour : PaperColour);
  };
  for (int x = r.x1; x <= r.x2; ++x) {
    plot(x, r.y1);
    plot(x, r.y2);
  }
  for (int y = r.y1 + 1; y < r.y2; ++y) {
    plot(r.x1, y);
    plot(r.x2, y);
  }
}

int Nudge(int dc, int dr) {
  MoveSelection(dc, dr);
  return 0;
}

}  // namespace

// A selection whose icon was changed by something else (a load, a stroke or a paste while a
// shape was held) no longer knows what lies beneath it: it is dropped, the icon kept as it is.
bool SelectionStands() {
  if (Stands && !(IconBitmap == WithBlock)) DropSelection();
  return Stands;
}

CellRect SelectionRect() {
  return SelectionStands() ? Where : CellRect{};
}

CellBlock SelectionBlock() {
  return Block;
}

void MakeSelection(const CellRect& rect) {
  DropSelection();
  icon::Icon beneath = IconBitmap;
  StampBlock(beneath, EmptyBlock(rect.width(), rect.height()), rect.column1, rect.row1, RowCount);
  Stand(rect, CutBlock(IconBitmap, rect), beneath);
}

void PlaceSelection(const CellBlock& block, Cell at) {
  DropSelection();
  const int width = std::min(block.width, kIconColumns),
            height = std::min<int>(block.height, RowCount);
  if (width <= 0 || height <= 0) return;
  at.column = std::clamp(at.column, 0, kIconColumns - width);
  at.row = std::clamp(at.row, 0, RowCount - height);
  const icon::Icon beneath = IconBitmap;
  RecordUndoStep();
  StampBlock(IconBitmap, block, at.column, at.row, RowCount);
  NoteIconEdited();
  ShowIconCells(IconBitmap);
  Stand({at.column, at.row, at.column + width - 1, at.row + height - 1}, block, beneath);
}

void DropSelection() {
  if (!Stands) return;
  EraseCellFrame(Where);
  Forget();
}

icon::Icon SelectionMovedIcon(int dc, int dr, CellRect& moved_rect) {
  dc = std::clamp(dc, -Where.column1, kIconColumns - 1 - Where.column2);
  dr = std::clamp(dr, -Where.row1, RowCount - 1 - Where.row2);
  moved_rect = {Where.column1 + dc, Where.row1 + dr, Where.column2 + dc, Where.row2 + dr};
  icon::Icon moved = Beneath;
  StampBlock(moved, Block, moved_rect.column1, moved_rect.row1, RowCount);
  return moved;
}

bool MoveSelection(int dc, int dr) {
  if (!SelectionStands()) return false;
  CellRect moved_rect;
  const icon::Icon moved = SelectionMovedIcon(dc, dr, moved_rect);
  if (moved_rect == Where) return false;
  EraseCellFrame(Where);
  RecordUndoStep();
  IconBitmap = moved;
  Where = moved_rect;
  WithBlock = IconBitmap;
  NoteIconEdited();
  ShowIconCells(IconBitmap);
  DrawCellFrame(Where);
  return true;
}

bool TransformSelection(BlockTransform transform) {
  if (!SelectionStands()) return false;
  RecordUndoStep();
  TransformBlock(Block, transform);
  StampBlock(IconBitmap, Block, Where.column1, Where.row1, RowCount);
  WithBlock = IconBitmap;
  NoteIconEdited();
  ShowIconCells(IconBitmap);
  DrawCellFrame(Where);
  return true;
}

void DrawCellFrame(const CellRect& rect) {
  if (rect.Empty()) return;
  const toolkit::Rect lines = FrameLines(rect);
  toolkit::HidePointer();
  toolkit::BeginFrameUpdate(GridPanel);
  DashedOutline(lines, true);
  DashedOutline({lines.x1 + 1, lines.y1 + 1, lines.x2 - 1, lines.y2 - 1}, false);
  toolkit::EndUpdate();
  toolkit::ShowPointer();
}

void EraseCellFrame(const CellRect& rect) {
  if (rect.Empty()) return;
  const toolkit::Rect l = FrameLines(rect);
  toolkit::HidePointer();
  toolkit::BeginFrameUpdate(GridPanel);
  toolkit::DrawLine(l.x1, l.y1, l.x2, l.y1, InkColour);
  toolkit::DrawLine(l.x1, l.y2, l.x2, l.y2, InkColour);
  toolkit::DrawLine(l.x1, l.y1, l.x1, l.y2, InkColour);
  toolkit::DrawLine(l.x2, l.y1, l.x2, l.y2, InkColour);
  toolkit::EndUpdate();
  for (int row = rect.row1; row <= rect.row2; ++row)
    for (int column = rect.column1; column <= rect.column2; ++column)
      if (row == rect.row1 || row == rect.row2 || column == rect.column1 ||
          column == rect.column2) {
        const bool set = icon::GetPixel(ScreenIcon, static_cast<int16_t>(column),
                                        static_cast<int16_t>(row)) != 0;
        DrawCell(column, row, set ? InkColour : PaperColour);
      }
  toolkit::ShowPointer();
}

void SelectionAfterRepaint() {
  if (SelectionStands()) DrawCellFrame(Where);
}

int SelectAllCommand(FrameHandle, AreaHandle) {
  MakeSelection({0, 0, kIconColumns - 1, RowCount - 1});
  return 0;
}

int DeleteCommand(FrameHandle, AreaHandle) {
  if (!SelectionStands()) return 0;
  const icon::Icon beneath = Beneath;
  DropSelection();
  RecordUndoStep();
  IconBitmap = beneath;
  NoteIconEdited();
  ShowIconCells(IconBitmap);
  return 0;
}

int NudgeLeftKey(FrameHandle, AreaHandle) {
  return Nudge(-1, 0);
}
int NudgeRightKey(FrameHandle, AreaHandle) {
  return Nudge(1, 0);
}
int NudgeUpKey(FrameHandle, AreaHandle) {
  return Nudge(0, -1);
}
int NudgeDownKey(FrameHandle, AreaHandle) {
  return Nudge(0, 1);
}

void ResetSelection() {
  Stands = false;
  Where = {};
  Block = {};
  Beneath = WithBlock = {};
}

}  // namespace editor
