// KAV's program-wide state: the icon, colours, the modified flag, the grid painting state, the
// file state, the panel handles and the panels' positions and sizes. The names are capitalised
// on purpose: they mirror the program-wide variables of the original editor.
#pragma once

#include <cstdint>
#include <string>

#include "icon/icon_bitmap.h"
#include "toolkit/toolkit.h"

namespace editor {

// The one icon being edited, all clear at start, and the rows of it in use.
extern icon::Icon IconBitmap;
extern int16_t RowCount;

extern int InkColour;    // set pixels, lines, texts
extern int PaperColour;  // clear pixels and wiped areas

extern int ModifiedFlag;

// Grid painting state: the cell the readout shows, the stroke's direction (+1 sets, -1 clears,
// 0 undecided) and whether the cell under the pointer has been painted in this press.
extern int LastShownColumn;
extern int LastShownRow;
extern int PaintMode;
extern int CellDoneFlag;

extern std::string StartUpDirectory;
extern std::string FileDialogDirectory;  // where Load and Save as open; empty: StartUpDirectory
extern std::string CurrentFilePath;      // empty until a save or a load that found its icon
extern std::string CommandLineFile;      // the icon file to open at start; empty: none

extern int TitleFontFlag;

extern toolkit::FrameHandle GridPanel;
extern toolkit::FrameHandle PreviewPanel;
extern toolkit::FrameHandle FilePanel;
extern toolkit::WindowHandle ToolPanel;
extern toolkit::WindowHandle LogoPanel;

// Panel positions and sizes. CreateFrame corrects a frame's variables in place: afterwards
// the position is the frame's real corner and the "size" pair holds its far corner, which is
// why the grid's pair is called GridX2, GridY2.
extern int GridX, GridY, GridX2, GridY2;
extern int PreviewX, PreviewY, PreviewWidth, PreviewHeight;
extern int FileX, FileY, FileWidth, FileHeight;
extern int ToolX, ToolY, ToolWidth, ToolHeight;
extern int LogoX, LogoY, LogoWidth, LogoHeight;

// The values SetUpMainScreen gives the colours, the modified flag, RowCount and the grid
// painting state before anything draws.
void SetStartValues();

// Every variable back to its value before start-up (the start values above, a clear icon, no
// undo steps, no panels, no files), so each test starts from a fresh program.
void ResetEditorState();

}  // namespace editor
