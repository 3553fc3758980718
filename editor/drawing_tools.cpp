// The drawing tools beside the pen: a press with line, box or filled box shows the shape in the
// grid and the preview while the button is held and sets it down at the release (Esc takes it
// back); fill covers the clicked cell's region at once; select drags out a rectangle; a press
// inside a standing selection moves it, one outside drops it. Also the tool keys, the Draw
// pull-down's marks and the tool's mark beside the readout.
#include "editor/drawing_tools.h"

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/undo_history.h"

namespace editor {

// Follows a button press from start to release and turns it into a shape, a fill, a selection or a
// move. DrawingToolMouse is called again and again and uses Press to tell whether to start, follow
// or end one. A dragged shape is drawn on the screen only, and IconBitmap takes it in EndPress
// after an undo step, which is why Esc can take it back by showing IconBitmap again. A standing
// selection comes before the chosen tool. Keys and commands change tools through ChooseTool, which
// keeps the menu marks, the tool's mark and the grid's capture in step.
DrawingTool CurrentTool = DrawingTool::Pen;
int MirrorDrawing = 0;
toolkit::AreaHandle GridArea = nullptr;
toolkit::MenuHandle DrawMenu = nullptr;
// ShowIconCells redraws only what differs from this, so it must match the screen; after any other
// repaint ScreenShowsIconBitmap has to bring it up to date.
icon::Icon ScreenIcon;

namespace {

// What one press of the button is doing until its release.
enum class PressKind { None, Shape, Band, Move, Ignore };
struct ToolPress {
  PressKind kind = PressKind::None;
  // Where the button went down, and the latest cell the pointer reached. A shape runs from one to
  // the other.
  Cell anchor, last;
  int value = 1;           // a shape sets cells (1) or clears them (0), as the pen would
  CellRect shown;          // the band, or where the moved selection is shown
  bool cancelled = false;  // Esc: nothing more until the release
};
// Kind None means that no press is under way.
ToolPress Press;

// The Draw pull-down's entries, in order, with the separator before Mirror.
inline constexpr int kMirrorEntry = 7;

bool IsSet(const icon::Icon& icon, Cell c) {
  return icon::GetPixel(icon, static_cast<int16_t>(c.column), static_cast<int16_t>(c.row)) != 0;
}

// The pen, fill and select give no cells here. Mirrors may fall outside the shape's own rectangle.
std::vector<Cell> ToolCells(const ToolPress& press, Cell to) {
  std::vector<Cell> cells;
  switch (CurrentTool) {
    case DrawingTool::Line:
      cells = LineCells(press.anchor, to);
      break;
    case DrawingTool::Box:
      cells = BoxCells(press.anchor, to, false);
      break;
    case DrawingTool::FilledBox:
      cells = BoxCells(press.anchor, to, true);
      break;
    default:
      break;
  }
  return MirrorDrawing ? WithMirrors(cells) : cells;
}

// The icon with the press's shape drawn over it as far as `to`.
icon::Icon ShapeIcon(const ToolPress& press, Cell to) {
  // Drawn on a copy, so that IconBitmap stays as it was until the release.
  icon::Icon shaped = IconBitmap;
  PaintCells(shaped, ToolCells(press, to), press.value, RowCount);
  return shaped;
}

void FillRegion(Cell at) {
  // The region is found before anything is painted. With mirroring on, the mirrored cells take the
  // same new value whatever they held before.
  std::vector<Cell> cells = RegionCells(IconBitmap, at, RowCount);
  if (MirrorDrawing) cells = WithMirrors(cells);
  // Recorded before the icon changes, as in EndPress.
  RecordUndoStep();
  // The clicked cell is read before PaintCells runs, so a set region is cleared and a clear one
  // set.
  PaintCells(IconBitmap, cells, IsSet(IconBitmap, at) ? 0 : 1, RowCount);
  NoteIconEdited();
  ShowIconCells(IconBitmap);
}

void StartPress(Cell cell) {
  Press = ToolPress{};
  Press.anchor = Press.last = cell;
  // Tested before the tool, so with the line tool chosen a press inside the selection still moves
  // it and draws nothing.
  if (SelectionStands()) {
    if (SelectionRect().Contains(cell)) {
      Press.kind = PressKind::Move;
      Press.shown = SelectionRect();
    } else {
      DropSelection();  // a press outside only drops it
      // Not None: the button is still down, and the next mouse call would otherwise start a new
      // press and draw with the tool.
      Press.kind = PressKind::Ignore;
    }
    return;
  }
  switch (CurrentTool) {
    case DrawingTool::Line:
    case DrawingTool::Box:
    case DrawingTool::FilledBox:
      Press.kind = PressKind::Shape;
      // Taken from the first cell and kept for the whole press: starting on a set cell draws the
      // shape in clear cells.
      Press.value = IsSet(IconBitmap, cell) ? 0 : 1;
      // Shown at once, so a click without a drag already shows its single cell.
      ShowIconCells(ShapeIcon(Press, cell));
      break;
    case DrawingTool::Fill:
      FillRegion(cell);
      // Holds off further mouse calls until the release; without it each one would fill again and
      // turn the region back and forth.
      Press.kind = PressKind::Ignore;
      break;
    case DrawingTool::Select:
      Press.kind = PressKind::Band;
      Press.shown = RectBetween(cell, cell);
      DrawCellFrame(Press.shown);
      break;
    case DrawingTool::Pen:
      Press.kind = PressKind::Ignore;
      break;
  }
}

void FollowPress(Cell cell) {
  switch (Press.kind) {
    case PressKind::Shape:
      ShowIconCells(ShapeIcon(Press, cell));
      break;
    case PressKind::Band:
      // The old frame is taken away before Press.shown is overwritten, since that is the only
      // record of where it stands.
      EraseCellFrame(Press.shown);
      Press.shown = RectBetween(Press.anchor, cell);
      DrawCellFrame(Press.shown);
      break;
    case PressKind::Move: {
      // The offset is counted from the anchor, not from the last cell, so each step is worked out
      // afresh. The rectangle handed back can lie short of the pointer, as a move is held inside
      // the icon.
      CellRect moved;
      const icon::Icon shown =
          SelectionMovedIcon(cell.column - Press.anchor.column, cell.row - Press.anchor.row, moved);
      // The frame goes first and comes back last, so that it is drawn over the finished cells.
      EraseCellFrame(Press.shown);
      ShowIconCells(shown);
      Press.shown = moved;
      DrawCellFrame(moved);
      break;
    }
    default:
      break;
  }
}

void EndPress() {
  const ToolPress ended = Press;
  // Reset before the work below, so that the calls made there find no press under way.
  Press = ToolPress{};
  // After Esc the screen has already been put back, so only the reset and the capture remain.
  if (!ended.cancelled) {
    switch (ended.kind) {
      case PressKind::Shape: {
        // Worked out again over the icon as it is now, which a key may have changed meanwhile.
        const icon::Icon shaped = ShapeIcon(ended, ended.last);
        // Comes before IconBitmap is overwritten, so the undo step belongs to the icon without the
        // shape.
        RecordUndoStep();
        IconBitmap = shaped;
        NoteIconEdited();
        ShowIconCells(IconBitmap);
        break;
      }
      case PressKind::Band:
        EraseCellFrame(ended.shown);
        MakeSelection(ended.shown);
        break;
      case PressKind::Move:
        // A press that ends where it began makes no move and so no undo step. The distance comes
        // from the frame shown: from column 3 to column 7 it is 4, even if the pointer went
        // further.
        if (!(ended.shown == SelectionRect()))
          MoveSelection(ended.shown.column1 - SelectionRect().column1,
                        ended.shown.row1 - SelectionRect().row1);
        break;
      default:
        break;
    }
  }
  // The press may have made or dropped a selection, and with the pen chosen the capture depends on
  // that alone.
  UpdateGridCapture();
}

// The tool's mark beside the readout: 11 by 11 pixels, '#' in ink.
inline constexpr int kMarkLeft = 57, kToolMarkTop = 6, kMirrorMarkTop = 20, kMarkSize = 11;
using Mark = const char* const[kMarkSize];
Mark LineMark = {"..........#", ".........#.", "........#..", ".......#...",
                 "......#....", ".....#.....", "....#......", "...#.......",
                 "..#........", ".#.........", "#.........."};
Mark BoxMark = {"###########", "#.........#", "#.........#", "#.........#",
                "#.........#", "#.........#", "#.........#", "#.........#",
                "#.........#", "#.........#", "###########"};
Mark FilledBoxMark = {"###########", "###########", "###########", "###########",
                      "###########", "###########", "###########", "###########",
                      "###########", "###########", "###########"};
Mark FillMark = {".....#.....", ".....#.....", "....###....", "....###....",
                 "...#####...", "..#######..", ".#########.", ".#########.",
                 ".#########.", "..#######..", "...#####..."};
Mark SelectMark = {"##.##.##.##", "...........", "#.........#", "#.........#",
                   "...........", "#.........#", "#.........#", "...........",
                   "#.........#", "...........", "##.##.##.##"};
Mark MirrorMark = {".....#.....", ".#.......#.", ".##.....##.", ".###.#.###.",
                   ".####.####.", ".#####.####", ".####.####.", ".###.#.###.",
                   ".##.....##.", ".#.......#.", ".....#....."};

// The square is wiped first, so a null mark erases the one before it. The corners are inclusive,
// hence the -1: 11 pixels from x run to x + 10.
void DrawMark(int x, int y, const Mark* mark) {
  FillRect(x, y, x + kMarkSize - 1, y + kMarkSize - 1, PaperColour);
  if (!mark) return;
  for (int row = 0; row < kMarkSize; ++row)
    for (int column = 0; column < kMarkSize; ++column)
      if ((*mark)[row][column] == '#') toolkit::PlotPixel(x + column, y + row, InkColour);
}

// Menu entries 0 to 5 stand in the order of DrawingTool, so the enum's value is the entry's
// number, and one entry is marked at a time. Without a menu the marks are skipped.
void ChooseTool(DrawingTool tool) {
  CurrentTool = tool;
  if (DrawMenu)
    for (int entry = 0; entry <= static_cast<int>(DrawingTool::Select); ++entry)
      toolkit::SetMenuEntryMark(DrawMenu, entry, entry == static_cast<int>(tool) ? 1 : 0);
  ShowToolMark();
  UpdateGridCapture();
}

}  // namespace

// Has to be called after every change of tool or selection, as the toolkit is told the setting and
// does not ask for it.
void UpdateGridCapture() {
  if (GridArea)
    toolkit::SetClickAreaCapture(GridArea,
                                 CurrentTool != DrawingTool::Pen || SelectionStands() ? 1 : 0);
}

bool DrawingToolTakesGrid() {
  // The last test keeps a press here to its end. With the pen chosen, a press that drops the
  // selection would otherwise turn into a pen stroke while the button is still down.
  return CurrentTool != DrawingTool::Pen || SelectionStands() || Press.kind != PressKind::None;
}

int DrawingToolMouse(Cell cell, bool over_cell) {
  int press_count = 0;
  // Only the lowest bit, the button's present state, is used; the count is required by the call
  // and ignored.
  const bool held = (toolkit::ReadButtonPresses(0, press_count) & 1) != 0;
  if (Press.kind == PressKind::None) {
    // A button pressed off the grid starts nothing, but if it is still held when the pointer comes
    // over a cell, the press starts there.
    if (held && over_cell) StartPress(cell);
    return 0;
  }
  // The release uses the last cell followed, not the cell passed with this call.
  if (!held) {
    EndPress();
    return 0;
  }
  // A cancelled press stays in hand until the release, so that holding the button on starts
  // nothing new. An unmoved pointer costs no redraw.
  if (Press.cancelled || cell == Press.last) return 0;
  Press.last = cell;
  FollowPress(cell);
  return 0;
}

void ShowIconCells(const icon::Icon& shown) {
  toolkit::HidePointer();
  for (int row = 0; row < RowCount; ++row)
    for (int column = 0; column < kIconColumns; ++column) {
      const bool set = IsSet(shown, {column, row});
      // During a drag few cells change from one step to the next, and only those are drawn.
      if (set != IsSet(ScreenIcon, {column, row}))
        ShowCellColour(column, row, set ? InkColour : PaperColour);
    }
  ScreenIcon = shown;
  toolkit::ShowPointer();
}

void ScreenShowsIconBitmap() {
  ScreenIcon = IconBitmap;
}

// The first Esc during a press cancels that press and leaves the selection standing. With no
// press, or one already cancelled, Esc drops the selection.
int EscapeKey(FrameHandle, AreaHandle) {
  if (Press.kind != PressKind::None && !Press.cancelled) {
    // The kind is kept, because DrawingToolMouse would take None with the button down as a new
    // press.
    Press.cancelled = true;
    if (Press.kind == PressKind::Band || Press.kind == PressKind::Move) EraseCellFrame(Press.shown);
    ShowIconCells(IconBitmap);
    // A cancelled move puts the frame back where the selection still stands, after the cells
    // beneath are redrawn.
    if (Press.kind == PressKind::Move) DrawCellFrame(SelectionRect());
    return 0;
  }
  if (SelectionStands()) DropSelection();
  return 0;
}

void NoteIconEdited() {
  // The title is redrawn only on the first edit after the flag was last cleared.
  if (ModifiedFlag == 1) return;
  ModifiedFlag = 1;
  ShowFileInTitle();
}

void ShowToolMark() {
  if (!PreviewPanel) return;
  // Indexed by DrawingTool, so the order must follow the enum; the pen's null leaves its place
  // blank.
  static Mark* const kToolMarks[] = {nullptr,        &LineMark, &BoxMark,
                                     &FilledBoxMark, &FillMark, &SelectMark};
  const toolkit::Rect p = toolkit::FrameRect(PreviewPanel);
  toolkit::HidePointer();
  toolkit::BeginFrameUpdate(PreviewPanel);
  DrawMark(p.x1 + kMarkLeft, p.y1 + kToolMarkTop, kToolMarks[static_cast<int>(CurrentTool)]);
  // Drawn even when mirroring is off, to wipe the mark left from before.
  DrawMark(p.x1 + kMarkLeft, p.y1 + kMirrorMarkTop, MirrorDrawing ? &MirrorMark : nullptr);
  toolkit::EndUpdate();
  toolkit::ShowPointer();
}

int PenCommand(FrameHandle, AreaHandle) {
  ChooseTool(DrawingTool::Pen);
  return 0;
}
int LineCommand(FrameHandle, AreaHandle) {
  ChooseTool(DrawingTool::Line);
  return 0;
}
int BoxCommand(FrameHandle, AreaHandle) {
  ChooseTool(DrawingTool::Box);
  return 0;
}
int FilledBoxCommand(FrameHandle, AreaHandle) {
  ChooseTool(DrawingTool::FilledBox);
  return 0;
}
int FillCommand(FrameHandle, AreaHandle) {
  ChooseTool(DrawingTool::Fill);
  return 0;
}
int SelectCommand(FrameHandle, AreaHandle) {
  ChooseTool(DrawingTool::Select);
  return 0;
}
int MirrorCommand(FrameHandle, AreaHandle) {
  // Kept to 0 or 1, as the value is also passed on as the menu entry's mark. Cells already in the
  // icon are not touched.
  MirrorDrawing = MirrorDrawing ? 0 : 1;
  if (DrawMenu) toolkit::SetMenuEntryMark(DrawMenu, kMirrorEntry, MirrorDrawing);
  ShowToolMark();
  return 0;
}

void SetUpDrawingTools() {
  using platform::Key;
  using toolkit::Modifiers;
  struct Binding {
    Key key;
    char ch;
    Modifiers modifiers;
    toolkit::Handler handler;
  };
  // The two box tools differ by the letter's case alone, with no Shift in the modifiers, whereas
  // Delete and Insert are told apart by their modifiers.
  static const Binding kBindings[] = {
      {Key::Char, 'p', Modifiers::None, PenCommand},
      {Key::Char, 'l', Modifiers::None, LineCommand},
      {Key::Char, 'b', Modifiers::None, BoxCommand},
      {Key::Char, 'B', Modifiers::None, FilledBoxCommand},
      {Key::Char, 'f', Modifiers::None, FillCommand},
      {Key::Char, 's', Modifiers::None, SelectCommand},
      {Key::Char, 'm', Modifiers::None, MirrorCommand},
      {Key::Char, 'a', Modifiers::Ctrl, SelectAllCommand},
      {Key::Delete, 0, Modifiers::None, DeleteCommand},
      {Key::Delete, 0, Modifiers::Shift, CutCommand},
      {Key::Insert, 0, Modifiers::Ctrl, CopyCommand},
      {Key::Insert, 0, Modifiers::Shift, PasteCommand},
      {Key::F1, 0, Modifiers::None, KeysCommand},
  };
  for (const Binding& b : kBindings) toolkit::AddShortcutKey(b.key, b.ch, b.modifiers, b.handler);
  // Esc takes back a shape being drawn or drops the selection; a box or a pull-down takes it
  // first while one stands.
  toolkit::AddGlobalKeyClick(GridPanel, nullptr, Key::Escape, 0, EscapeKey);
  // Sets the first menu mark and the capture, which takes effect only if DrawMenu and GridArea
  // have been filled in by then.
  ChooseTool(DrawingTool::Pen);
}

// Only state is cleared and nothing is redrawn. With the handles null, ChooseTool and
// UpdateGridCapture pass over the menu and the grid until they are set again.
void ResetDrawingTools() {
  CurrentTool = DrawingTool::Pen;
  MirrorDrawing = 0;
  GridArea = nullptr;
  DrawMenu = nullptr;
  ScreenIcon = {};
  Press = ToolPress{};
  ResetSelection();
  ResetClipboard();
}

}  // namespace editor
