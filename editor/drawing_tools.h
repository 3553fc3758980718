// The drawing tools beside the pen (line, box, filled box, fill, select), mirror drawing, the
// selection and the clipboard: their program-wide state and procedures. The grid's mouse
// handler hands a press to them whenever a tool other than the pen is chosen or a selection
// stands; with the pen and no selection the grid works as it always did.
#pragma once

#include <string>

#include "editor/drawing_geometry.h"
#include "toolkit/toolkit.h"

namespace editor {

using toolkit::AreaHandle;
using toolkit::FrameHandle;

// ---- drawing_tools.cpp -------------------------------------------------------------------------
enum class DrawingTool { Pen, Line, Box, FilledBox, Fill, Select };
extern DrawingTool CurrentTool;
extern int MirrorDrawing;  // 1: every tool's cells are drawn mirrored too
extern toolkit::AreaHandle GridArea;
extern toolkit::MenuHandle DrawMenu;

// True when the grid's press goes to the tools below rather than to the pen's stroke.
bool DrawingToolTakesGrid();
// The grid's handler for them: the cell under the pointer (kept to the grid's edge while a
// press goes on beyond it) and whether the pointer is over a cell at all.
int DrawingToolMouse(Cell cell, bool over_cell);
// The keys and the Draw pull-down's marks; the grid's capture.
void SetUpDrawingTools();
void ResetDrawingTools();
// What the screen shows of the icon, changed to `shown` cell by cell (grid and preview).
void ShowIconCells(const icon::Icon& shown);
// The screen now shows IconBitmap (after a full repaint or a commit).
void ScreenShowsIconBitmap();
// The chosen tool and the mirror toggle, shown beside the readout (nothing for the pen).
void ShowToolMark();
int EscapeKey(FrameHandle frame, AreaHandle area);
int PenCommand(FrameHandle frame, AreaHandle area);
int LineCommand(FrameHandle frame, AreaHandle area);
int BoxCommand(FrameHandle frame, AreaHandle area);
int FilledBoxCommand(FrameHandle frame, AreaHandle area);
int FillCommand(FrameHandle frame, AreaHandle area);
int SelectCommand(FrameHandle frame, AreaHandle area);
int MirrorCommand(FrameHandle frame, AreaHandle area);
// A step of work on the icon: the modified flag and the title follow.
void NoteIconEdited();
// What the grid shows of the icon now (IconBitmap, or a shape or move being dragged).
extern icon::Icon ScreenIcon;
// The grid follows a press beyond its edge while a tool other than the pen is chosen or a
// selection stands.
void UpdateGridCapture();

// ---- selection.cpp ---------------------------------------------------------------------------
// A selection is a block of cells lifted over the icon: what lies beneath it is kept, so that
// moving it shows what it covered; the icon always shows the block in its place.
bool SelectionStands();
CellRect SelectionRect();
CellBlock SelectionBlock();
// The cells of the rectangle become the selection (the icon unchanged).
void MakeSelection(const CellRect& rect);
// A block laid over the icon as a new selection with its top-left at `at` (one undo step).
void PlaceSelection(const CellBlock& block, Cell at);
// The selection goes; the icon keeps what it shows.
void DropSelection();
// What the icon would show with the selection moved by (dc, dr), kept inside the icon, and
// where the selection would then stand.
icon::Icon SelectionMovedIcon(int dc, int dr, CellRect& moved_rect);
// Moves it: one undo step. False when it cannot move that way.
bool MoveSelection(int dc, int dr);
// The dotted frame of a rectangle of cells in the grid, drawn or taken away again.
void DrawCellFrame(const CellRect& rect);
void EraseCellFrame(const CellRect& rect);
// After a full repaint: the selection's frame again, or the selection dropped when the icon
// changed under it (a load).
void SelectionAfterRepaint();
// The tool panel's transform on the selection: false when none stands.
bool TransformSelection(BlockTransform transform);
int SelectAllCommand(FrameHandle frame, AreaHandle area);
int DeleteCommand(FrameHandle frame, AreaHandle area);
int NudgeLeftKey(FrameHandle frame, AreaHandle area);
int NudgeRightKey(FrameHandle frame, AreaHandle area);
int NudgeUpKey(FrameHandle frame, AreaHandle area);
int NudgeDownKey(FrameHandle frame, AreaHandle area);
void ResetSelection();

// ---- clipboard.cpp -----------------------------------------------------------------------------
int CopyCommand(FrameHandle frame, AreaHandle area);
int CutCommand(FrameHandle frame, AreaHandle area);
int PasteCommand(FrameHandle frame, AreaHandle area);
void ResetClipboard();

// ---- keys_box.cpp ------------------------------------------------------------------------------
int KeysCommand(FrameHandle frame, AreaHandle area);

}  // namespace editor
