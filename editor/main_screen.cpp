// The main screen: SetUpMainScreen builds the menus and the five panels at their remembered
// places and paints the empty icon; the LogoPanel's draw routine.
#include <algorithm>

#include "editor/drawing_tools.h"
#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/layout_settings_file.h"
#include "editor/recovery_copy.h"
#include "platform/dos/dos_files.h"
#include "platform/pc/palette.h"

namespace editor {
namespace {

void SetDefaultLayout() {
  SetDefaultPanelPositions();
  GridX2 = 162;
  GridY2 = 322;
  PreviewWidth = 71;
  PreviewHeight = 89;
  FileWidth = 200;
  FileHeight = 45;
  ToolWidth = 55;
  ToolHeight = 201;
  LogoWidth = 80;
  LogoHeight = 56;
}

// The two windows: made at their corner, held at their size, no resize handle, shown at once.
toolkit::WindowHandle MakePanelWindow(int x, int y, int width, int height,
                                      toolkit::Handler draw_routine) {
  toolkit::WindowHandle window = toolkit::MakeWindow(x, y, x + width, y + height);
  toolkit::SetWindowMinSize(window, width, height);
  toolkit::SetWindowResizeHandle(window, 0);
  toolkit::SetWindowDrawRoutine(window, draw_routine);
  toolkit::SetWindowTextColour(window, platform::colours::kBlack);
  toolkit::DisplayWindow(window);
  return window;
}

// A panel left over the menu bar's titles (dropped there in an earlier run, or so placed in
// KAV.CFG) would hide them from the mouse for good: it starts just below the bar instead.
void KeepMenuTitlesInReach() {
  const toolkit::Rect titles = toolkit::MenuBarTitlesRect();
  if (titles.Empty()) return;
  const struct {
    int *x, *y, *width, *height;
  } panels[] = {{&GridX, &GridY, &GridX2, &GridY2},
                {&FileX, &FileY, &FileWidth, &FileHeight},
                {&PreviewX, &PreviewY, &PreviewWidth, &PreviewHeight},
                {&ToolX, &ToolY, &ToolWidth, &ToolHeight},
                {&LogoX, &LogoY, &LogoWidth, &LogoHeight}};
  for (const auto& p : panels) {
    const toolkit::Rect panel{*p.x, *p.y, *p.x + *p.width, *p.y + *p.height};
    if (!platform::Intersect(panel, titles).Empty()) *p.y = titles.y2 + 1;
  }
}

// On a screen too short for the ToolPanel where it stands (200 lines), the placement rule lifts
// it, and beside the grid that is onto the FilePanel: it goes to the FilePanel's right instead,
// where the screen has room. A ToolPanel the layout put over the FilePanel stays there.
void KeepToolPanelOffFilePanel() {
  const int last_y = toolkit::LastScreenY();
  if (ToolY + ToolHeight <= last_y) return;
  const int lifted_y = std::max(0, last_y - ToolHeight);
  const toolkit::Rect file = toolkit::FrameRect(FilePanel);
  const toolkit::Rect asked{ToolX, ToolY, ToolX + ToolWidth, ToolY + ToolHeight};
  const toolkit::Rect lifted{ToolX, lifted_y, ToolX + ToolWidth, last_y};
  if (platform::Intersect(lifted, file).Empty() || !platform::Intersect(asked, file).Empty())
    return;
  if (file.x2 + 1 + ToolWidth <= toolkit::LastScreenX()) ToolX = file.x2 + 1;
}

}  // namespace

void SetUpMainScreen() {
  CurrentFilePath.clear();
  toolkit::SelectStrokedFont(2, 0, 4);
  const toolkit::BitmapFont& font = toolkit::BuiltInFont14();
  toolkit::SelectBitmapFont(font);
  StartUpDirectory = platform::CurrentDirectory();
  SetStartValues();
  toolkit::SetProportionalText(0);
  // White on cyan; active and inactive entries look alike.
  toolkit::SetMenuColour(platform::colours::kCyan);
  toolkit::SetMenuTitleColour(platform::colours::kWhite);
  toolkit::SetMenuEntryColours(platform::colours::kWhite, platform::colours::kWhite);
  toolkit::SetMenuLineColour(platform::colours::kWhite);
  SetDefaultLayout();
  ReadLayoutSettingsFile();
  toolkit::HidePointer();

  toolkit::MenuHandle file_menu = toolkit::CreateMenu(font);
  toolkit::AddMenuEntry(file_menu, "~L~oad", 1, LoadCommand);
  toolkit::AddMenuEntry(file_menu, "~S~ave", 1, SaveCommand);
  toolkit::AddMenuEntry(file_menu, "Sa~v~e as", 1, SaveAsCommand);
  toolkit::AddMenuEntry(file_menu, "~E~xport...", 1, ExportCommand);
  toolkit::AddMenuEntry(file_menu, "-", 0, nullptr);
  toolkit::AddMenuEntry(file_menu, "E~x~it", 1, ExitCommand);
  toolkit::MenuHandle edit_menu = toolkit::CreateMenu(font);
  toolkit::AddMenuEntry(edit_menu, "~U~ndo\tCtrl+Z", 1, UndoCommand);
  toolkit::AddMenuEntry(edit_menu, "~R~edo\tCtrl+Y", 1, RedoCommand);
  toolkit::AddMenuEntry(edit_menu, "-", 0, nullptr);
  toolkit::AddMenuEntry(edit_menu, "Cu~t~\tShift+Del", 1, CutCommand);
  toolkit::AddMenuEntry(edit_menu, "~C~opy\tCtrl+Ins", 1, CopyCommand);
  toolkit::AddMenuEntry(edit_menu, "~P~aste\tShift+Ins", 1, PasteCommand);
  toolkit::AddMenuEntry(edit_menu, "-", 0, nullptr);
  toolkit::AddMenuEntry(edit_menu, "Select ~a~ll\tCtrl+A", 1, SelectAllCommand);
  // Mirror's place (after the separator) is the one drawing_tools.cpp marks.
  DrawMenu = toolkit::CreateMenu(font);
  toolkit::AddMenuEntry(DrawMenu, "~P~en\tP", 1, PenCommand);
  toolkit::AddMenuEntry(DrawMenu, "~L~ine\tL", 1, LineCommand);
  toolkit::AddMenuEntry(DrawMenu, "~B~ox\tB", 1, BoxCommand);
  toolkit::AddMenuEntry(DrawMenu, "F~i~lled box\tShift+B", 1, FilledBoxCommand);
  toolkit::AddMenuEntry(DrawMenu, "~F~ill\tF", 1, FillCommand);
  toolkit::AddMenuEntry(DrawMenu, "~S~elect\tS", 1, SelectCommand);
  toolkit::AddMenuEntry(DrawMenu, "-", 0, nullptr);
  toolkit::AddMenuEntry(DrawMenu, "~M~irror\tM", 1, MirrorCommand);
  toolkit::MenuHandle info_menu = toolkit::CreateMenu(font);
  toolkit::AddMenuEntry(info_menu, "~A~bout KAV", 1, AboutCommand);
  toolkit::AddMenuEntry(info_menu, "~K~eys\tF1", 1, KeysCommand);

  toolkit::FrameHandle menu_bar = toolkit::CreateMenuBar(0, 0, toolkit::LastScreenX());
  toolkit::AddMenuBarTitle(" ~F~ile ", file_menu);
  toolkit::AddMenuBarTitle(" ~E~dit ", edit_menu);
  toolkit::AddMenuBarTitle(" ~D~raw ", DrawMenu);
  toolkit::AddMenuBarTitle(" ~I~nfo ", info_menu);
  toolkit::AddGlobalKeyClick(menu_bar, nullptr, platform::Key::Escape, 0, nullptr);
  toolkit::SetClickAreasHover(menu_bar, toolkit::Hover::Off);
  KeepMenuTitlesInReach();

  GridPanel = toolkit::CreateFrame(GridX, GridY, GridX2, GridY2);
  toolkit::SetFrameMovable(GridPanel, 0);
  // On a 200-line screen the grid stands over the middle of the bar: the titles it would hide
  // go to its right.
  toolkit::KeepMenuTitlesClearOf(GridPanel);
  DrawGrid();

  FilePanel = toolkit::CreateFrame(FileX, FileY, FileWidth, FileHeight);
  {
    const toolkit::Rect f = toolkit::FrameRect(FilePanel);
    toolkit::DrawLine(f.x1 + 1, f.y1 + 20, f.x1 + 199, f.y1 + 20, InkColour);
    toolkit::DrawText(f.x1 + 5, f.y1 + 5, "File:");
  }

  PreviewPanel = toolkit::CreateFrame(PreviewX, PreviewY, PreviewWidth, PreviewHeight);
  {
    const toolkit::Rect p = toolkit::FrameRect(PreviewPanel);
    toolkit::DrawText(p.x1 + 5, p.y1 + 5, "PX:");
    toolkit::DrawText(p.x1 + 5, p.y1 + 19, "PY:");
  }

  KeepToolPanelOffFilePanel();
  ToolPanel = MakePanelWindow(ToolX, ToolY, ToolWidth, ToolHeight, PaintToolPanel);
  LogoPanel = MakePanelWindow(LogoX, LogoY, LogoWidth, LogoHeight, PaintLogoPanel);
  toolkit::ShowPointer();

  toolkit::AreaHandle grid_area = toolkit::DefineClickArea(
      GridPanel, 0, 0, GridX2 - GridX, GridY2 - GridY, 1, GridMouseHandler, toolkit::Hover::On);
  // The arrow keys step the pointer from cell to cell.
  toolkit::SetClickAreaCells(grid_area, 10);
  GridArea = grid_area;
  RepaintIcon();

  // Closing the window is the Exit command: the layout is kept and unsaved work is asked for.
  toolkit::SetCloseHandler(ExitCommand);
  // Unsaved work is kept in the recovery copy after every pass that changed it, so whatever
  // ends the run, Ctrl-C, a signal or a kill, it loses at most the step in progress.
  toolkit::SetPassEndRoutine(KeepRecoveryCopy);
  toolkit::SetBreakRoutine(KeepRecoveryCopyAtBreak);
  toolkit::AddShortcutKey(platform::Key::Char, 'z', toolkit::Modifiers::Ctrl, UndoCommand);
  toolkit::AddShortcutKey(platform::Key::Char, 'y', toolkit::Modifiers::Ctrl, RedoCommand);
  toolkit::AddShortcutKey(platform::Key::Char, 'z', toolkit::Modifiers::CtrlShift, RedoCommand);
  toolkit::AddShortcutKey(platform::Key::Char, 's', toolkit::Modifiers::Ctrl, SaveCommand);
  SetUpDrawingTools();
}

int PaintLogoPanel(FrameHandle frame, AreaHandle) {
  toolkit::SetDrawingRegion(0, 0, toolkit::LastScreenX(), toolkit::LastScreenY(),
                            toolkit::Clipping::Off);
  toolkit::SetWindowTextColour(toolkit::WindowOfFrame(frame), InkColour);
  const toolkit::Rect corner = toolkit::FrameRect(frame);
  toolkit::DrawImageArea(frame, corner.x1 + 5, corner.y1 + 5, LogoPicture, nullptr);
  return 0;
}

}  // namespace editor
