// KAV's procedures, by the file that holds them: start-up, title screen, main screen, edit grid,
// tool panel, file commands and the About box. Handlers take (frame, click area) and draw
// routines (frame, null), as the toolkit calls them.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "icon/icon_source_file.h"
#include "toolkit/toolkit.h"

namespace editor {

using toolkit::AreaHandle;
using toolkit::FrameHandle;

// ---- kav_main.cpp: the entry's steps ----------------------------------------------------------
enum class KavStep {
  ShowTitleScreen,
  WriteDesktopSettings,
  StartToolkit,
  InstallCriticalErrorHandler,
  SetUpMainScreen,
  OpenCommandLineFile,
  RunEventLoop,
};
// Runs one step; false when the run is to end here (an interrupt on the title screen).
bool RunKavStep(KavStep step);
// All the steps on the current machine and toolkit; returns only when the run ended before the
// event loop, with the exit code.
int KavMain();
// "--help" or "--version" anywhere on the command line (those exact words; the first one
// counts): writes its text to out and returns true, and kav ends with 0 before a window opens.
bool AnswerHelpOrVersion(int argc, char** argv, std::ostream& out);
// The command line's faults, found before any window opens: an argument that starts with "-" and
// is no option of kav's, and a second file name. The first one found is said on err in one line
// with a pointer to --help; false then, and kav ends with 1. "--" ends the options, so that a
// file name after it may start with "-".
bool CheckCommandLine(int argc, char** argv, std::ostream& err);
// The icon file named on the command line, into CommandLineFile: the first argument that is not
// blank once the toolkit has taken its options (/NOMOUSE is blanked), nor the "--" before it;
// "" when there is none.
void TakeCommandLineFile(int argc, char** argv);
// After the command line's file: the file dialogs open in the directory it was named in.
void OpenDialogsBesideCommandLineFile();

// ---- window_title.cpp: the window's title (file name, unsaved work) and icon ------------------
void ShowFileInTitle();  // after every change of CurrentFilePath or ModifiedFlag
void ShowApplicationIcon();

// ---- title_screen.cpp, title_font.cpp ----------------------------------------------------------
inline constexpr int kTitleLineCount = 25;
inline constexpr int kTitleGlyphHeight = 14;
extern const uint8_t (&TitleFont)[256 * kTitleGlyphHeight];  // made at compile time
extern const char* const TitleScreenText[kTitleLineCount];
extern const char* const TitleLine12SecondForm;
enum class TitleEnd { KeyWaiting, Interrupted };
TitleEnd ShowTitleScreen();

// ---- main_screen.cpp, logo_picture.cpp ---------------------------------------------------------
void SetUpMainScreen();
int PaintLogoPanel(FrameHandle frame, AreaHandle unused);
extern const toolkit::Picture LogoPicture;

// ---- edit_grid.cpp ---------------------------------------------------------------------------
void FillRect(int x1, int y1, int x2, int y2, int colour);
void DrawCell(int column, int row, int colour);
// A cell drawn in the grid and in the preview in a colour (the icon unchanged).
void ShowCellColour(int column, int row, int colour);
void DrawPreview(int x0, int y0);
void DrawGrid();
void RepaintIcon();
int GridMouseHandler(FrameHandle frame, AreaHandle area);

// ---- tool_panel.cpp, tool_pictures.cpp ---------------------------------------------------------
inline constexpr int kToolButtonCount = 8;
struct ToolButton {
  int x1, y1, x2, y2;
  toolkit::Handler action;
};
extern const ToolButton ToolButtons[kToolButtonCount];
extern const toolkit::Picture ToolPictures[kToolButtonCount];
int PaintToolPanel(FrameHandle frame, AreaHandle unused);

// ---- file_commands.cpp -----------------------------------------------------------------------
int LoadCommand(FrameHandle frame, AreaHandle area);
int SaveCommand(FrameHandle frame, AreaHandle area);
int SaveAsCommand(FrameHandle frame, AreaHandle area);
int ExitCommand(FrameHandle frame, AreaHandle area);
// The "Save current work?" prompt, asked by Exit (the window's close runs Exit) and by Load
// while the work is unsaved. Its three answers, each in one place, AnswerSaveCurrentWork:
//   Save     saves (to the current file, or through "Save as") and goes on with the flow;
//   Discard  goes on without saving: Exit ends the run, Load opens its dialog, and the work
//            stays unsaved until a loaded icon replaces it;
//   Cancel   closes the prompt and does nothing more.
// Enter is Save, Esc Cancel, D Discard. The handlers below take the button's press (area set)
// or its key (area null).
enum class SaveWorkAnswer { Save, Discard, Cancel };
enum class SaveWorkFlow { Exit, Load };
void AskSaveCurrentWork(SaveWorkFlow flow);
void AnswerSaveCurrentWork(FrameHandle prompt, SaveWorkFlow flow, SaveWorkAnswer answer);
int ExitPromptOk(FrameHandle frame, AreaHandle area);
int ExitPromptDiscard(FrameHandle frame, AreaHandle area);
int LoadPromptOk(FrameHandle frame, AreaHandle area);
int LoadPromptDiscard(FrameHandle frame, AreaHandle area);
int PromptCancel(FrameHandle frame, AreaHandle area);
int SaveAsCompletion(FrameHandle dialog, AreaHandle unused);
int ExitSaveAsCompletion(FrameHandle dialog, AreaHandle unused);
int LoadSaveAsCompletion(FrameHandle dialog, AreaHandle unused);
int LoadCompletion(FrameHandle dialog, AreaHandle unused);
// The "OK" of every message box and of the About box; with area null, a key's (Enter or Esc).
int CloseMessageBox(FrameHandle frame, AreaHandle area);
// Enter and Esc close the box as its "OK" does.
void CloseBoxByKeys(FrameHandle box);
// The editor's message boxes: a window over (x1, y1)-(x2, y2), the text in its first row, the
// buttons (frame-relative, their label at dx, dy), the pointer put at (pointer_x, pointer_y).
// Returns the box's frame.
struct BoxButton {
  int x1, y1, x2, y2, dx, dy;
  const char* label;
  toolkit::Handler handler;
};
FrameHandle ShowMessageBox(int x1, int y1, int x2, int y2, const char* text,
                           const BoxButton* buttons, int button_count, int pointer_x,
                           int pointer_y);
// A press on a box's button followed to its release (a key bound to it counts at once): true
// when it was released over the button, and the box is closed.
bool AnswerBox(FrameHandle frame, AreaHandle area);
// The file a name chosen in a dialog or on the command line stands for (SMILE.TXT: SMILE.C).
std::string FileForChosenName(const std::string& chosen);
// Load's last step, for the dialog's choice and for the file named on the command line: opens
// path by the path rule (SMILE.TXT opens SMILE.C) and shows the icon and its name, or the
// critical-error box, or "This is not an icon file".
void LoadIconFile(const std::string& path);
// True when the file was written; on failure the critical-error box says why and the work
// counts as unsaved.
bool SaveIconFile(const std::string& path);
// The atomic replace every icon file goes through (a case variant of the name is replaced).
icon::SaveResult ReplaceIconFile(const std::string& path, const std::string& bytes);
void ShowFileName(const std::string& path);
void ClearNameArea();
// A message box of one line with OK, as wide as its text (a picture's refusal, for one).
void ShowTextBox(const std::string& text);
void OpenIconFileDialog(const std::string& title, toolkit::Handler completion);
std::string DialogPath();

// ---- picture_files.cpp: pictures loaded as unsaved work, and Export -------------------------
// A name ending in .png, .xbm, .pbm or .txt, letter case ignored.
bool IsPictureName(const std::string& path);
// Load's last step for a picture: the icon it holds as unsaved work with no current file, one
// undo step; or the box with the reason it is no icon, or the critical-error box, changing
// nothing.
void LoadPictureFile(const std::string& path);
int ExportCommand(FrameHandle frame, AreaHandle area);
int ExportCompletion(FrameHandle dialog, AreaHandle unused);

// ---- undo_commands.cpp: Ctrl+Z, Ctrl+Y / Ctrl+Shift+Z ------------------------------------------
int UndoCommand(FrameHandle frame, AreaHandle area);
int RedoCommand(FrameHandle frame, AreaHandle area);

// ---- about_box.cpp -----------------------------------------------------------------------------
int AboutCommand(FrameHandle frame, AreaHandle area);

}  // namespace editor
