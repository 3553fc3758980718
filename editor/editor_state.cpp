// KAV's program-wide state and its values before start-up.
#include "editor/editor_state.h"

#include "icon/icon_bitmap.h"

namespace editor {

int InkColour = 0;
int PaperColour = 15;
int ModifiedFlag = 0;
int LastShownColumn = 99;
int LastShownRow = 99;
int PaintMode = 0;
int CellDoneFlag = 0;
std::string StartUpDirectory;
std::string CurrentFilePath;
int TitleFontFlag = 0;

toolkit::FrameHandle GridPanel = nullptr;
toolkit::FrameHandle PreviewPanel = nullptr;
toolkit::FrameHandle FilePanel = nullptr;
toolkit::WindowHandle ToolPanel = nullptr;
toolkit::WindowHandle LogoPanel = nullptr;

int GridX, GridY, GridX2, GridY2;
int PreviewX, PreviewY, PreviewWidth, PreviewHeight;
int FileX, FileY, FileWidth, FileHeight;
int ToolX, ToolY, ToolWidth, ToolHeight;
int LogoX, LogoY, LogoWidth, LogoHeight;

void ResetEditorState() {
  InkColour = 0;
  PaperColour = 15;
  ModifiedFlag = 0;
  LastShownColumn = 99;
  LastShownRow = 99;
  PaintMode = 0;
  CellDoneFlag = 0;
  StartUpDirectory.clear();
  CurrentFilePath.clear();
  TitleFontFlag = 0;
  GridPanel = PreviewPanel = FilePanel = nullptr;
  ToolPanel = LogoPanel = nullptr;
  GridX = GridY = GridX2 = GridY2 = 0;
  PreviewX = PreviewY = PreviewWidth = PreviewHeight = 0;
  FileX = FileY = FileWidth = FileHeight = 0;
  ToolX = ToolY = ToolWidth = ToolHeight = 0;
  LogoX = LogoY = LogoWidth = LogoHeight = 0;
  for (uint8_t& byte : icon::IconBitmap) byte = 0;
  icon::RowCount = 32;
}

}  // namespace editor
