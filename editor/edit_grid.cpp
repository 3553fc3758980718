// The edit grid and the preview: painting cells, the actual-size preview with its 9-dot
// column, the full repaint, and the grid's mouse handler that turns strokes into pixels.
#include <algorithm>
#include <cstdint>
#include <string>

#include "editor/drawing_tools.h"
#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/undo_history.h"
#include "icon/icon_bitmap.h"

namespace editor {
namespace {

// Offsets in the PreviewPanel: the preview's origin, its wiped area and the readout area.
inline constexpr int kPreviewLeft = 14, kPreviewTop = 43, kPreviewRight = 68, kPreviewBottom = 85;
inline constexpr int kReadoutLeft = 35, kReadoutTop = 5, kReadoutRight = 55, kReadoutBottom = 34;
inline constexpr int kReadoutRowTop = 19;

bool PixelIsSet(int column, int row) {
  return icon::GetPixel(IconBitmap, static_cast<int16_t>(column), static_cast<int16_t>(row)) != 0;
}

toolkit::Rect PreviewCorner() {
  return toolkit::FrameRect(PreviewPanel);
}

void ShowReadout(int column, int row) {
  const toolkit::Rect p = PreviewCorner();
  toolkit::BeginFrameUpdate(PreviewPanel);
  FillRect(p.x1 + kReadoutLeft, p.y1 + kReadoutTop, p.x1 + kReadoutRight, p.y1 + kReadoutBottom,
           PaperColour);
  toolkit::DrawText(p.x1 + kReadoutLeft, p.y1 + kReadoutTop, std::to_string(column));
  toolkit::DrawText(p.x1 + kReadoutLeft, p.y1 + kReadoutRowTop, std::to_string(row));
  toolkit::EndUpdate();
}

void PaintStrokeCell(int column, int row) {
  const int colour = PaintMode == 1 ? InkColour : PaperColour;
  toolkit::HidePointer();
  if (PaintMode == 1)
    icon::SetPixel(IconBitmap, static_cast<int16_t>(column), static_cast<int16_t>(row));
  else
    icon::ClearPixel(IconBitmap, static_cast<int16_t>(column), static_cast<int16_t>(row));
  ShowCellColour(column, row, colour);
  ScreenShowsIconBitmap();
  toolkit::ShowPointer();
}

// The readout shows the cell under the pointer, redrawn only when that cell changes.
void FollowReadout(int column, int row) {
  if (column != LastShownColumn || row != LastShownRow) {
    CellDoneFlag = 0;
    ShowReadout(column, row);
  }
  LastShownColumn = column;
  LastShownRow = row;
}

}  // namespace

void ShowCellColour(int column, int row, int colour) {
  DrawCell(column, row, colour);
  // Only the pixel that changed, and the ninth dot that repeats it, change in the preview.
  const toolkit::Rect p = PreviewCorner();
  const int x0 = p.x1 + kPreviewLeft, y = p.y1 + kPreviewTop + row;
  toolkit::BeginFrameUpdate(PreviewPanel);
  toolkit::PlotPixel(x0 + (column < 8 ? column : column + 1), y, colour);
  if (column == 7) toolkit::PlotPixel(x0 + 8, y, colour);
  toolkit::EndUpdate();
}

void FillRect(int x1, int y1, int x2, int y2, int colour) {
  toolkit::SetFill(1, colour);
  toolkit::FillBox(x1, y1, x2, y2);
}

void DrawCell(int column, int row, int colour) {
  const int x = GridX + 10 * column + 1;
  const int y = GridY + 10 * row + 1;
  toolkit::BeginAreaUpdate(GridPanel, x, y, x + 8, y + 8);
  FillRect(x, y, x + 8, y + 8, colour);
  toolkit::EndUpdate();
}

// A 9-dot text cell repeats a glyph's eighth column in its ninth: screen column 8 shows icon
// column 7 again, and the right half follows one column later.
void DrawPreview(int x0, int y0) {
  for (int row = 0; row < icon::kFileRows; ++row) {
    for (int screen_column = 0; screen_column < 17; ++screen_column) {
      const int column = screen_column < 8 ? screen_column : screen_column - 1;
      toolkit::PlotPixel(x0 + screen_column, y0 + row,
                         PixelIsSet(column, row) ? InkColour : PaperColour);
    }
  }
}

void DrawGrid() {
  toolkit::BeginFrameUpdate(GridPanel);
  FillRect(GridX + 1, GridY + 1, GridX2 - 2, GridY2 - 2, PaperColour);
  for (int k = 1; k <= 16; ++k)
    toolkit::DrawLine(GridX + 10 * k, GridY, GridX + 10 * k, GridY + 10 * RowCount, InkColour);
  for (int k = 1; k <= RowCount; ++k)
    toolkit::DrawLine(GridX, GridY + 10 * k, GridX2, GridY + 10 * k, InkColour);
  toolkit::EndUpdate();
}

void RepaintIcon() {
  toolkit::HidePointer();
  const toolkit::Rect p = PreviewCorner();
  toolkit::BeginFrameUpdate(PreviewPanel);
  FillRect(p.x1 + kPreviewLeft, p.y1 + kPreviewTop, p.x1 + kPreviewRight, p.y1 + kPreviewBottom,
           PaperColour);
  DrawPreview(p.x1 + kPreviewLeft, p.y1 + kPreviewTop);
  toolkit::EndUpdate();
  for (int row = 0; row < RowCount; ++row)
    for (int plane = 0; plane < 2; ++plane)
      for (int bit = 0; bit < 8; ++bit) {
        const int column = 8 * plane + bit;
        DrawCell(column, row, PixelIsSet(column, row) ? InkColour : PaperColour);
      }
  ScreenShowsIconBitmap();
  SelectionAfterRepaint();
  toolkit::ShowPointer();
}

// Runs on every event pass while the pointer is over the GridPanel. The first cell of a press
// fixes the stroke's direction; each cell entered is painted once; the stroke ends only when
// the button is seen up over the grid, and is one undo step.
int GridMouseHandler(FrameHandle, AreaHandle) {
  toolkit::SetDrawColour(InkColour);
  int mx = 0, my = 0;
  toolkit::GetPointerPosition(mx, my);
  // Unsigned, as a point left of or above the grid must give a huge column or row.
  const uint16_t column = static_cast<uint16_t>(static_cast<uint16_t>(mx - GridX) / 10);
  const uint16_t row = static_cast<uint16_t>(static_cast<uint16_t>(my - GridY) / 10);
  const bool over_cell = column <= 15 && row < static_cast<uint16_t>(RowCount);
  if (DrawingToolTakesGrid()) {
    if (over_cell) FollowReadout(column, row);
    // A press that goes on beyond the grid stays on its edge.
    const Cell edge{std::clamp((mx - GridX) / 10, 0, 15),
                    std::clamp((my - GridY) / 10, 0, RowCount - 1)};
    return DrawingToolMouse(over_cell ? Cell{int{column}, int{row}} : edge, over_cell);
  }
  if (!over_cell) return 0;

  FollowReadout(column, row);

  int press_count = 0;
  const int state = toolkit::ReadButtonPresses(0, press_count);
  if ((state & 1) == 0) {
    CellDoneFlag = 0;
    PaintMode = 0;
    EndStrokeStep();
    return 0;
  }
  if (PaintMode == 0) PaintMode = PixelIsSet(column, row) ? -1 : 1;
  if (CellDoneFlag == 1) return 0;
  CellDoneFlag = 1;
  if (ModifiedFlag != 1) {  // the title changes once a stroke, not at every cell
    ModifiedFlag = 1;
    ShowFileInTitle();
  }
  RecordStrokeStep();
  PaintStrokeCell(column, row);
  if (MirrorDrawing) PaintStrokeCell(MirroredCell({column, row}).column, row);
  return 0;
}

}  // namespace editor
