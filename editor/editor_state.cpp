// KAV's program-wide state, its start values and its values before start-up. Until
// SetUpMainScreen gives the start values every variable is zero or empty, the icon clear.
#include "editor/editor_state.h"

#include "editor/drawing_tools.h"
#include "editor/recovery_copy.h"
#include "editor/undo_history.h"
#include "platform/pc/palette.h"

namespace editor {

icon::Icon IconBitmap;
int16_t RowCount;
int InkColour;
int PaperColour;
int ModifiedFlag;
int LastShownColumn;
int LastShownRow;
int PaintMode;
int CellDoneFlag;
std::string StartUpDirectory;
std::string FileDialogDirectory;
std::string CurrentFilePath;
std::string CommandLineFile;
int TitleFontFlag;

toolkit::FrameHandle GridPanel;
toolkit::FrameHandle PreviewPanel;
toolkit::FrameHandle FilePanel;
toolkit::WindowHandle ToolPanel;
toolkit::WindowHandle LogoPanel;

int GridX, GridY, GridX2, GridY2;
int PreviewX, PreviewY, PreviewWidth, PreviewHeight;
int FileX, FileY, FileWidth, FileHeight;
int ToolX, ToolY, ToolWidth, ToolHeight;
int LogoX, LogoY, LogoWidth, LogoHeight;

void SetStartValues() {
  PaperColour = platform::colours::kWhite;
  InkColour = platform::colours::kBlack;
  ModifiedFlag = 0;
  RowCount = 32;
  // 99 matches no cell, so the first cell under the pointer is always shown.
  LastShownColumn = 99;
  LastShownRow = 99;
  CellDoneFlag = 0;
  PaintMode = 0;
}

void ResetEditorState() {
  SetStartValues();
  IconBitmap = {};
  ResetUndoHistory();
  ResetDrawingTools();
  ResetRecoveryCopy();
  ResetRecoveryOffer();
  StartUpDirectory.clear();
  FileDialogDirectory.clear();
  CurrentFilePath.clear();
  CommandLineFile.clear();
  TitleFontFlag = 0;
  GridPanel = PreviewPanel = FilePanel = nullptr;
  ToolPanel = LogoPanel = nullptr;
  GridX = GridY = GridX2 = GridY2 = 0;
  PreviewX = PreviewY = PreviewWidth = PreviewHeight = 0;
  FileX = FileY = FileWidth = FileHeight = 0;
  ToolX = ToolY = ToolWidth = ToolHeight = 0;
  LogoX = LogoY = LogoWidth = LogoHeight = 0;
}

}  // namespace editor
