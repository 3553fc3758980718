// The main screen: SetUpMainScreen builds the menus and the five panels at their remembered
// places and paints the empty icon; the LogoPanel's draw routine; KAV.CFG in and out.
#include <array>
#include <iostream>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "icon/layout_settings.h"
#include "platform/dos_files.h"

namespace editor {
namespace {

// The panels' position variables in the order of KAV.CFG.
std::array<int*, 10> LayoutPositions() {
  return {&GridX, &GridY, &PreviewX, &PreviewY, &FileX, &FileY, &ToolX, &ToolY, &LogoX, &LogoY};
}

void SetDefaultLayout() {
  const icon::LayoutSettings defaults;
  const std::array<int*, 10> positions = LayoutPositions();
  for (size_t i = 0; i < positions.size(); ++i) *positions[i] = defaults.values[i];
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
  toolkit::SetWindowTextColour(window, 0);
  toolkit::DisplayWindow(window);
  return window;
}

}  // namespace

void ReadLayoutSettingsFile() {
  if (!platform::FileExists(icon::kLayoutSettingsFileName)) return;
  platform::OpenResult file = platform::OpenForReading(icon::kLayoutSettingsFileName);
  if (!file.stream) {
    std::cerr << "kav: " << icon::kLayoutSettingsFileName << " cannot be read (" << file.error
              << "); the panels start at their default places\n";
    return;
  }
  const std::array<int*, 10> positions = LayoutPositions();
  icon::LayoutSettings settings;
  for (size_t i = 0; i < positions.size(); ++i)
    settings.values[i] = static_cast<int16_t>(*positions[i]);
  icon::ReadLayoutSettings(*file.stream, settings);
  // A negative corner would leave part of a panel, and of the grid's cells, out of reach for
  // good; such a panel starts at the screen's edge instead.
  for (size_t i = 0; i < positions.size(); ++i)
    *positions[i] = settings.values[i] < 0 ? 0 : settings.values[i];
}

void WriteLayoutSettingsFile() {
  const toolkit::Rect grid = toolkit::FrameRect(GridPanel);
  const toolkit::Rect preview = toolkit::FrameRect(PreviewPanel);
  const toolkit::Rect file = toolkit::FrameRect(FilePanel);
  const toolkit::Rect tool = toolkit::WindowRect(ToolPanel);
  const toolkit::Rect logo = toolkit::WindowRect(LogoPanel);
  icon::LayoutSettings settings;
  settings.values = {static_cast<int16_t>(grid.x1),    static_cast<int16_t>(grid.y1),
                     static_cast<int16_t>(preview.x1), static_cast<int16_t>(preview.y1),
                     static_cast<int16_t>(file.x1),    static_cast<int16_t>(file.y1),
                     static_cast<int16_t>(tool.x1),    static_cast<int16_t>(tool.y1),
                     static_cast<int16_t>(logo.x1),    static_cast<int16_t>(logo.y1)};
  const platform::ReplaceResult written = platform::ReplaceFileAtomically(
      icon::kLayoutSettingsFileName, icon::LayoutSettingsText(settings));
  if (!written.ok)
    std::cerr << "kav: " << icon::kLayoutSettingsFileName << " not written (" << written.error
              << "); the panel layout is not kept\n";
}

void SetUpMainScreen() {
  CurrentFilePath.clear();
  toolkit::SelectStrokedFont(2, 0, 4);
  const toolkit::BitmapFont& font = toolkit::BuiltInFont14();
  toolkit::SelectBitmapFont(font);
  StartUpDirectory = platform::CurrentDirectory();
  SetStartValues();
  toolkit::SetProportionalText(0);
  toolkit::SetMenuColour(3);
  toolkit::SetMenuTitleColour(15);
  toolkit::SetMenuEntryColours(15, 15);
  toolkit::SetMenuLineColour(15);
  SetDefaultLayout();
  ReadLayoutSettingsFile();
  toolkit::HidePointer();

  toolkit::MenuHandle file_menu = toolkit::CreateMenu(font);
  toolkit::AddMenuEntry(file_menu, "~L~oad", 1, LoadCommand);
  toolkit::AddMenuEntry(file_menu, "~S~ave", 1, SaveCommand);
  toolkit::AddMenuEntry(file_menu, "Sa~v~e as", 1, SaveAsCommand);
  toolkit::AddMenuEntry(file_menu, "-", 0, nullptr);
  toolkit::AddMenuEntry(file_menu, "E~x~it", 1, ExitCommand);
  toolkit::MenuHandle info_menu = toolkit::CreateMenu(font);
  toolkit::AddMenuEntry(info_menu, "~A~bout KAV", 1, AboutCommand);

  toolkit::FrameHandle menu_bar = toolkit::CreateMenuBar(0, 0, toolkit::LastScreenX());
  toolkit::AddMenuBarTitle(" ~F~ile ", file_menu);
  toolkit::AddMenuBarTitle(" ~I~nfo ", info_menu);
  toolkit::AddGlobalKeyClick(menu_bar, nullptr, platform::Key::Escape, 0, nullptr);
  toolkit::SetClickAreasHover(menu_bar, toolkit::Hover::Off);

  GridPanel = toolkit::CreateFrame(GridX, GridY, GridX2, GridY2);
  toolkit::SetFrameMovable(GridPanel, 0);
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

  ToolPanel = MakePanelWindow(ToolX, ToolY, ToolWidth, ToolHeight, PaintToolPanel);
  LogoPanel = MakePanelWindow(LogoX, LogoY, LogoWidth, LogoHeight, PaintLogoPanel);
  toolkit::ShowPointer();

  toolkit::DefineClickArea(GridPanel, 0, 0, GridX2 - GridX, GridY2 - GridY, 1, GridMouseHandler,
                           toolkit::Hover::On);
  RepaintIcon();

  // Closing the window is the Exit command: the layout is kept and unsaved work is asked for.
  toolkit::SetCloseHandler(ExitCommand);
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
