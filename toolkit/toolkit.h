// The windowing toolkit's procedural API, the one the editor calls: run and exit, drawing,
// the pointer, frames, click areas, buttons and pictures, windows, menus, the file dialog and the
// critical-error box. Every call forwards to the current toolkit object
// (private/toolkit_object.h); calling one before NewToolkit (session.h) stops the program.
//
// Coordinates are absolute screen pixels with both corners of a rectangle included, except
// click-area and button rectangles, which are relative to their frame's top-left corner.
// Colours are indices of the standard 16-colour palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/geometry.h"
#include "platform/pc/input.h"
#include "platform/pc/palette.h"

namespace toolkit {

struct Frame;  // a rectangle of the screen with its own face, in z-order
struct ClickArea;
struct Window;
struct Menu;
using FrameHandle = Frame*;
using AreaHandle = ClickArea*;
using WindowHandle = Window*;
using MenuHandle = Menu*;

// Handlers get (frame, click area); draw routines and completions get (frame, nullptr).
using Handler = int (*)(FrameHandle frame, AreaHandle area);

enum class Clipping { Off, On };
enum class Hover { Off, On };
enum class PointerShape { Arrow, Hourglass };

// Both corners included; a default Rect is empty (kEmptyRect), as is the rectangle of a frame or
// window that is no longer open.
using platform::kEmptyRect;
using platform::Normalised;
using platform::Rect;

// A picture: constant data listing only the pixels it sets, relative to its top-left corner.
struct PicturePixel {
  uint8_t x, y, colour;
};
struct Picture {
  int width = 0, height = 0;
  const PicturePixel* pixels = nullptr;
  int pixel_count = 0;
};

// A bitmap font of 256 glyphs, `height_px` rows of one byte each (most significant bit is the
// leftmost pixel), glyphs in CP437 order. The built-in font is 8x14: BuiltInFont14().
struct BitmapFont {
  int width_px = 8;
  int height_px = 14;
  const uint8_t* glyphs = nullptr;
  const uint8_t* Glyph(uint8_t code) const { return glyphs + code * height_px; }
};

// ---- Run ------------------------------------------------------------------------------------

// Settings the program writes before StartToolkit. Set pattern bits are drawn in `colour`,
// clear bits in colour 0; rows top first, most significant bit leftmost.
struct DesktopSettings {
  int colour = platform::colours::kCyan;
  int pattern_on = 1;
  std::array<uint8_t, 8> pattern = {0x77, 0x88, 0x88, 0x88, 0x77, 0x88, 0x88, 0x88};
};
void SetDesktopSettings(const DesktopSettings& settings);

// The command line, scanned by StartToolkit for "/NOMOUSE" (any letter case, inside any
// argument); a found option is blanked in argv and the mouse is not used. The keyboard drives
// the pointer either way: the arrows move it (Shift: bigger steps), Space or Enter is the left
// button, held as long as the key is.
void SetCommandLine(int argc, char** argv);

// Graphics mode from the current machine's adapter, input hooks, the desktop drawn. On a
// two-colour adapter (CGA, MCGA, Hercules) the toolkit's own desktop replaces the settings and
// every colour is shown as ink or paper (private/two_colours.h). On an adapter it cannot serve
// (MDA, none) it writes the toolkit's message and ends with exit code 1.
void StartToolkit();
// Host file-operation failures (permission, read-only, full disk) go to the critical-error box.
void InstallCriticalErrorHandler();
// Shows the critical-error box naming `path` and the host's `reason`, with an "OK" button.
void ShowCriticalError(const std::string& path, const std::string& reason);

// One event pass: input, global keys, a right-button drag, an open menu or the click areas of
// the topmost frame under the pointer, then present if anything changed. The tests drive this.
// True when the pass took input (also inside a routine that followed the mouse) or left a
// keyboard click to release: the loop then runs another pass before it waits.
bool RunEventPass();
// Passes until the host has no input left (headless) — for tests.
void RunPassesUntilIdle();
// Passes for ever, waiting for input between them so the idle program costs nothing.
[[noreturn]] void RunEventLoop();

// Leaves graphics, closes the window, prints "BYE..." and a line end on standard output and
// ends the process with exit code 0. Usable as a handler. Ctrl-Break and Ctrl-C call it at the
// next pass. (Under a test session it throws toolkit::ProgramEnded instead of ending.)
int ExitProgram(FrameHandle frame = nullptr, AreaHandle area = nullptr);

// What the window's close button does (the editor runs its Exit command); default ExitProgram.
// While a file dialog stands (frames are frozen) the request waits until it has closed.
void SetCloseHandler(Handler handler);
// Runs when Ctrl-C, Ctrl-Break or a signal is about to end the program at once (the editor keeps
// unsaved work there); nothing by default.
void SetBreakRoutine(void (*routine)());
// Runs at the end of every event pass (the editor keeps its recovery copy there); it answers
// how long the loop may then wait for input before it runs a pass anyway, in ms (-1: until
// input comes).
void SetPassEndRoutine(int (*routine)());

// A key of the program's own (Ctrl+Z, Ctrl+S): the handler runs with (nullptr, nullptr) when
// the key comes with exactly these modifiers and no pull-down or file dialog takes the keyboard.
// A Key::Char with Modifiers::None is a typed character, its letter case counted ('b' and 'B'
// are two keys); Modifiers::Shift is for keys that type nothing (Shift+Delete).
enum class Modifiers { None, Ctrl, CtrlShift, Shift };
void AddShortcutKey(platform::Key key, char ch, Modifiers modifiers, Handler handler);
// The key's handler goes (a key that only means something while a selection stands).
void RemoveShortcutKey(platform::Key key, char ch, Modifiers modifiers);
// The title of the program's window (the desktop's task bar shows it).
void SetWindowTitle(const std::string& title);

// The adapter's 4-byte record: adapter and display type, primary then secondary.
std::array<uint8_t, 4> DetectVideo();

// ---- Drawing --------------------------------------------------------------------------------

int LastScreenX();
int LastScreenY();
// Sets the region drawing is limited to when clipping is on; drawing never reaches past the
// screen either way.
void SetDrawingRegion(int x1, int y1, int x2, int y2, Clipping clipping);
void SetFill(int pattern, int colour);  // pattern 1: solid
void FillBox(int x1, int y1, int x2, int y2);
void DrawLine(int x1, int y1, int x2, int y2, int colour);
void PlotPixel(int x, int y, int colour);
void SetDrawColour(int colour);
int DrawColour();
// Text with its top-left corner at (x, y), glyph pixels only, in the draw colour.
void DrawText(int x, int y, const std::string& text);
const BitmapFont& BuiltInFont14();  // 8 pixels wide, 14 tall
void SelectBitmapFont(const BitmapFont& font);
void SetProportionalText(int on);
// Accepted for the program's sake; nothing draws with a stroked font on this host.
void SelectStrokedFont(int font, int direction, int size);

// ---- Pointer --------------------------------------------------------------------------------

void HidePointer();  // nests: as many ShowPointer calls bring it back
void ShowPointer();
void MovePointer(int x, int y);
void SetPointerShape(PointerShape shape);
void GetPointerPosition(int& x, int& y);
// Button state (bit 0 left down, bit 1 right down); press_count receives the presses of
// `button` (0 left, 1 right) since the last call, which clears them.
int ReadButtonPresses(int button, int& press_count);

// ---- Frames ---------------------------------------------------------------------------------

// Makes a frame with a white face, black outline and a 2-pixel shadow, on top of all others.
// Placement: when x + w exceeds LastScreenX, x moves left by the excess but not below 0 and the
// far corner becomes LastScreenX; likewise y against LastScreenY. Afterwards w and h hold the
// far corner (x + w and y + h when nothing moved). Leaves the draw colour at 0.
FrameHandle CreateFrame(int& x, int& y, int& w, int& h);
void CloseFrame(FrameHandle frame);                    // what was beneath comes back
void SetFrameMovable(FrameHandle frame, int movable);  // movable frames follow a right-drag
Rect FrameRect(FrameHandle frame);  // the frame's current corners; kEmptyRect once it is closed
// Drawing goes into the frame opened by the innermost bracket (absolute coordinates); outside
// of any bracket it goes to the newest frame.
void BeginFrameUpdate(FrameHandle frame);
void BeginAreaUpdate(FrameHandle frame, int x1, int y1, int x2, int y2);
void EndUpdate();
// Frozen frames ignore the mouse. FreezeFramesExcept freezes all frames but one.
void FreezeFramesExcept(FrameHandle frame);
void UnfreezeFrames();

// ---- Click areas ----------------------------------------------------------------------------

// A frame-relative rectangle, both corners included. The handler runs on each pass with the
// left button down over the area, or with hover on, on every pass while the pointer is over it.
// The newest area wins.
AreaHandle DefineClickArea(FrameHandle frame, int x1, int y1, int x2, int y2, int enabled,
                           Handler handler, Hover hover);
void SetClickAreasHover(FrameHandle frame, Hover hover);  // for every area of the frame
// The area is a grid of square cells of pitch_px from its corner: over it the arrow keys move the
// keyboard pointer to the centre of the next cell, and Shift+arrows do so with the left button
// held until Shift is let go.
void SetClickAreaCells(AreaHandle area, int pitch_px);
// With capture on, a left press that starts over the area keeps running its handler on every
// pass wherever the pointer goes, until and including the pass that sees the button up, so a
// drag that leaves the area still sees its end.
void SetClickAreaCapture(AreaHandle area, int on);
Rect ClickAreaRect(AreaHandle area);  // absolute, current
// A key that acts as a click: `key` (with ch for letters) runs the handler, or for the menu bar
// (area null, handler null) Esc closes an open pull-down.
void AddGlobalKeyClick(FrameHandle frame, AreaHandle area, platform::Key key, char ch,
                       Handler handler);

// ---- Buttons and pictures -------------------------------------------------------------------

// A raised light-grey button over the frame-relative rectangle, its content at (dx, dy), and a
// click area with the handler. Returns the area. A text button's label may mark a hot letter
// between tildes ("~D~ON'T SAVE"), shown underlined; the key itself is the caller's to bind.
AreaHandle AddTextButton(FrameHandle frame, int x1, int y1, int x2, int y2, int dx, int dy,
                         const std::string& label, Handler handler);
AreaHandle AddImageButton(FrameHandle frame, int x1, int y1, int x2, int y2, int dx, int dy,
                          const Picture& picture, Handler handler);
// Draws a picture with its top-left at (x, y), absolute, with a click area over it.
AreaHandle DrawImageArea(FrameHandle frame, int x, int y, const Picture& picture, Handler handler);
// Follows a press on a button: drawn pressed while the pointer stays on it; 1 when the left
// button is released over it (still drawn pressed), 0 the moment the pointer leaves (drawn
// released again).
int TrackButtonPress(FrameHandle frame, AreaHandle area);
void DrawButtonUp(FrameHandle frame, AreaHandle area);

// ---- Windows --------------------------------------------------------------------------------

// A window over (x1, y1)-(x2, y2): minimum size 100 by 60, resize handle on. Not yet shown.
WindowHandle MakeWindow(int x1, int y1, int x2, int y2);
void SetWindowMinSize(WindowHandle window, int width, int height);
void SetWindowResizeHandle(WindowHandle window, int on);
void SetWindowDrawRoutine(WindowHandle window, Handler routine);
void SetWindowTextColour(WindowHandle window, int colour);
// Drops the window's click areas, draws its border and white client area (making its frame the
// first time, by the placement rule), then calls the draw routine with (frame, nullptr).
void DisplayWindow(WindowHandle window);
// Text at 1-based character column and row of the client area, in the window's text colour.
void WriteWindowText(WindowHandle window, int column, int row, const std::string& text);
WindowHandle WindowOfFrame(FrameHandle frame);  // null for a frame that is no window's
FrameHandle WindowFrame(WindowHandle window);   // null until displayed
Rect WindowRect(WindowHandle window);           // the window's record, kept current

// ---- Menus ----------------------------------------------------------------------------------

MenuHandle CreateMenu(const BitmapFont& font);
// Hot letter between tildes ("~L~oad"); an inactive "-" is a separator line. A tab parts the
// entry's text from the key that also gives it, shown at the entry's right ("~U~ndo\tCtrl+Z").
void AddMenuEntry(MenuHandle menu, const std::string& text, int active, Handler handler);
// A check mark before entry `index` (counting separators) of the menu, or none.
void SetMenuEntryMark(MenuHandle menu, int index, int on);
FrameHandle CreateMenuBar(int x1, int y1, int x2);
void AddMenuBarTitle(const std::string& title, MenuHandle menu);  // Alt+hot letter opens it
// The part of the menu bar its titles take, absolute; kEmptyRect with no bar or no title.
Rect MenuBarTitlesRect();
// Moves the titles that `frame` covers (and those after them) past its right edge.
void KeepMenuTitlesClearOf(FrameHandle frame);
void SetMenuColour(int colour);
void SetMenuTitleColour(int colour);
void SetMenuLineColour(int colour);
void SetMenuEntryColours(int active, int inactive);

// ---- Notice box -----------------------------------------------------------------------------

// A box in the middle of the screen with a title bar, lines of text and an "OK" button; Enter
// or Esc close it too. It freezes nothing.
void ShowNoticeBox(const std::string& title, const std::vector<std::string>& lines);

// ---- File dialog ----------------------------------------------------------------------------

// Opens the dialog on the directory and mask of `pattern_path` (e.g. "/home/me/icons/*.C") and
// returns at once; every other frame is frozen until it is confirmed or cancelled. "OK" with a
// name calls completion(dialog frame, nullptr), which closes it with CloseFrame and
// UnfreezeFrames; "CANCEL" closes it and calls nothing.
void FileDialog(const std::string& pattern_path, const std::string& title, Handler completion);
// The dialog's directory joined with its name field as typed.
std::string GetDialogPath(FrameHandle dialog);

}  // namespace toolkit
