// The procedural toolkit API: each call forwards to the current toolkit object. The menus, the
// file dialog and the critical-error box have their own files.
#include <algorithm>
#include <iostream>
#include <memory>

#include "toolkit/private/toolkit_object.h"
#include "toolkit/session.h"
#include "toolkit/toolkit.h"

namespace toolkit {

namespace {

// Constant-initialised, so that reaching it costs no guard on every drawing call.
std::unique_ptr<Toolkit> current_toolkit;
// Returning the owning pointer by reference lets NewToolkit and DropToolkit replace or clear the
// object through this call. It is null before the first NewToolkit and after DropToolkit.
std::unique_ptr<Toolkit>& Current() {
  return current_toolkit;
}

// Settings written before the toolkit object exists (the program writes them before
// StartToolkit) are kept here and handed over.
struct EarlySettings {
  DesktopSettings desktop;
  int argc = 0;
  // Null means no command line has been given, and NewToolkit then skips the scan.
  char** argv = nullptr;
};
// A local static is built on first use, so settings may be written at any moment, even before
// anything here has run.
EarlySettings& Early() {
  static EarlySettings early;
  return early;
}

}  // namespace

namespace {
// A fault in the program, not in its input: say which and stop, rather than make a toolkit on
// whatever machine happens to be current.
[[noreturn, gnu::cold, gnu::noinline]] void StopWithoutToolkit() {
  std::cerr << "toolkit: called before the toolkit was made (NewToolkit, then StartToolkit)\n";
  // abort() ends the process without unwinding, so no destructor runs and a toolkit call can rely
  // on never continuing without an object.
  std::abort();
}
}  // namespace

Toolkit& CurrentToolkit() {
  if (!Current()) [[unlikely]]
    StopWithoutToolkit();
  return *Current();
}

namespace {
Toolkit& Tk() {
  return CurrentToolkit();
}
}  // namespace

// ---- Session --------------------------------------------------------------------------------

void NewToolkit(ExitBehaviour exit_behaviour, std::ostream& out) {
  // Destroys the old toolkit before the new constructor runs. The assignment below would build the
  // new one first, leaving two alive at once.
  Current().reset();
  // The machine is looked up at this moment, so the right one must be current before the call.
  // SetWindowTitle and DetectVideo look it up afresh each time.
  Current() = std::make_unique<Toolkit>(platform::CurrentMachine(), exit_behaviour, out);
  Current()->compositor.SetDesktopSettings(Early().desktop);
  // Has to happen before StartToolkit, because Start() reads the keyboard-pointer choice that this
  // scan makes.
  if (Early().argv) Current()->SetCommandLine(Early().argc, Early().argv);
}

void DropToolkit() {
  Current().reset();
  // Clears the kept settings too, so the next NewToolkit begins with the default desktop and no
  // command line. NewToolkit on its own keeps them.
  Early() = EarlySettings{};
}

bool HaveToolkit() {
  // Asks the pointer directly, because going through Tk() would stop the program in the very case
  // this answers false.
  return Current() != nullptr;
}

uint8_t ScreenPixelWithoutPointer(int x, int y) {
  return Tk().compositor.ComposedPixel(x, y);
}

FrameHandle TopFrame() {
  const auto& frames = Tk().frames.frames();
  // The stack is ordered bottom first, so the last entry is the topmost frame.
  return frames.empty() ? nullptr : frames.back().get();
}
bool IsOpenFrame(FrameHandle frame) {
  return Tk().frames.IsOpen(frame);
}
bool IsPopupFrame(FrameHandle frame) {
  // The open test must come first: it looks the handle up, while reading frame->layer would touch
  // a frame that may already be gone.
  return IsOpenFrame(frame) && frame->layer == Layer::Popup;
}
bool IsFrozenFrame(FrameHandle frame) {
  return IsOpenFrame(frame) && frame->frozen;
}
size_t ClickAreaCount(FrameHandle frame) {
  // Counts disabled areas as well, since they stay in the list.
  return IsOpenFrame(frame) ? frame->areas.size() : 0;
}
FrameHandle NewestFileDialog() {
  const auto& dialogs = Tk().dialogs.dialogs;
  return dialogs.empty() ? nullptr : dialogs.back()->frame;
}
bool RunFrameKeyClick(FrameHandle frame, platform::Key key, char ch) {
  // False means nothing was called; true means only that the routine ran, not that it did
  // something with the key.
  if (!IsOpenFrame(frame) || !frame->on_key_click) return false;
  // Runs a copy, because the routine may close the frame and so destroy the function object stored
  // in it while it is still executing.
  auto on_key = frame->on_key_click;
  on_key(key, ch);
  return true;
}
void RecomposeWholeScreen() {
  Toolkit& tk = Tk();
  // Present() recomposes only damaged parts, so the whole screen is marked first.
  tk.screen.Damage(tk.screen.rect());
  tk.compositor.Present();
}

void SetNestedWaitHook(std::function<void()> hook) {
  Tk().events.SetNestedWaitHook(std::move(hook));
}

// ---- Run ------------------------------------------------------------------------------------

void SetDesktopSettings(const DesktopSettings& settings) {
  // Kept even when a toolkit exists, so that a later NewToolkit receives the same desktop.
  Early().desktop = settings;
  if (Current()) Current()->compositor.SetDesktopSettings(settings);
}

void SetCommandLine(int argc, char** argv) {
  // Only the pointers are kept, so the argv array and its strings must stay valid and writable
  // until NewToolkit has scanned them.
  Early().argc = argc;
  Early().argv = argv;
  // With a toolkit already made the scan runs at once; otherwise NewToolkit does it.
  if (Current()) Current()->SetCommandLine(argc, argv);
}

void StartToolkit() {
  Tk().Start();
}
void InstallCriticalErrorHandler() {
  // The host has no critical-error interrupt to take over: its file failures come back to the
  // program, which shows them with ShowCriticalError.
  Tk();
}
bool RunEventPass() {
  return Tk().events.RunPass();
}
void RunPassesUntilIdle() {
  // A pass that took input may have left more behind; one more pass sees the last of it.
  while (Tk().events.RunPass()) {
  }
}
void RunEventLoop() {
  Tk().events.RunLoop();
}
int ExitProgram(FrameHandle, AreaHandle) {
  // Control does not come back from here, as Exit() ends the process or throws under a test
  // session, so there is no value to return.
  Tk().end.Exit();
}
void SetCloseHandler(Handler handler) {
  Tk().events.SetCloseHandler(handler);
}
void SetBreakRoutine(void (*routine)()) {
  Tk().events.SetBreakRoutine(routine);
  platform::SetLostDisplayRoutine(routine);  // a display lost inside a host call ends as a break
}
void SetPassEndRoutine(int (*routine)()) {
  Tk().events.SetPassEndRoutine(routine);
}
void AddShortcutKey(platform::Key key, char ch, Modifiers modifiers, Handler handler) {
  Tk().events.AddShortcutKey(key, ch, modifiers, handler);
}
void RemoveShortcutKey(platform::Key key, char ch, Modifiers modifiers) {
  Tk().events.RemoveShortcutKey(key, ch, modifiers);
}
void SetWindowTitle(const std::string& title) {
  // Goes straight to the host without Tk(), so the title can be set before NewToolkit.
  platform::CurrentMachine().host().SetTitle(title);
}
std::array<uint8_t, 4> DetectVideo() {
  return platform::CurrentMachine().adapter().DetectVideo();
}

// ---- Drawing --------------------------------------------------------------------------------

int LastScreenX() {
  return Tk().screen.LastX();
}
int LastScreenY() {
  return Tk().screen.LastY();
}

void SetDrawingRegion(int x1, int y1, int x2, int y2, Clipping clipping) {
  DrawingState& drawing = Tk().drawing;
  drawing.SetRegion(Normalised(x1, y1, x2, y2), clipping == Clipping::On);
}

void SetFill(int pattern, int colour) {
  DrawingState& drawing = Tk().drawing;
  // Nothing is drawn here; the pattern and colour stay in the drawing state for later FillBox
  // calls.
  drawing.fill_pattern = pattern;
  drawing.fill_colour = colour;
}

void FillBox(int x1, int y1, int x2, int y2) {
  Tk().drawing.FillBox(x1, y1, x2, y2);
}
void DrawLine(int x1, int y1, int x2, int y2, int colour) {
  Tk().drawing.DrawLine(x1, y1, x2, y2, colour);
}
void PlotPixel(int x, int y, int colour) {
  Tk().drawing.PlotPixel(x, y, colour);
}
void SetDrawColour(int colour) {
  // CreateFrame resets this colour to black, so a caller that wants another one sets it after
  // making the frame.
  Tk().drawing.colour = colour;
}
int DrawColour() {
  return Tk().drawing.colour;
}
void DrawText(int x, int y, const std::string& text) {
  Tk().drawing.DrawText(x, y, text);
}
void SelectBitmapFont(const BitmapFont& font) {
  // Keeps the font's address, so the font must outlive its selection and every button made while
  // it is selected.
  Tk().drawing.selected_font = &font;
}
void SetProportionalText(int on) {
  // The setting lives in the painter, which windows and drawing share, rather than in the drawing
  // state.
  Tk().painter.set_proportional(on != 0);
}
void SelectStrokedFont(int, int, int) {
  Tk();  // nothing draws with a stroked font here
}

// ---- Pointer --------------------------------------------------------------------------------

void HidePointer() {
  Tk().compositor.HidePointer();
}
void ShowPointer() {
  Tk().compositor.ShowPointer();
}
void MovePointer(int x, int y) {
  Tk().compositor.MovePointer(x, y);
}
void SetPointerShape(PointerShape shape) {
  Tk().compositor.SetPointerShape(shape);
}
void GetPointerPosition(int& x, int& y) {
  x = Tk().machine.pointer_x();
  y = Tk().machine.pointer_y();
}
int ReadButtonPresses(int button, int& press_count) {
  return Tk().events.ReadButtonPresses(button, press_count);
}

// ---- Frames ---------------------------------------------------------------------------------

FrameHandle CreateFrame(int& x, int& y, int& w, int& h) {
  // All four arguments are read and written. With LastScreenX 639, x = 600 and w = 100 come back
  // as x = 539 and w = 639; x = 10 and w = 100 give w = 110. Passing the same variables again
  // would take the far corner for a width.
  return Tk().CreateFrame(x, y, w, h);
}
void CloseFrame(FrameHandle frame) {
  Tk().CloseFrame(frame);
}
void SetFrameMovable(FrameHandle frame, int movable) {
  if (Tk().frames.IsOpen(frame)) frame->movable = movable != 0;
}
Rect FrameRect(FrameHandle frame) {
  return Tk().frames.IsOpen(frame) ? frame->rect : kEmptyRect;
}
void BeginFrameUpdate(FrameHandle frame) {
  // A null area means the bracket asks for no smaller rectangle within the frame.
  Tk().drawing.BeginUpdate(frame, nullptr);
}
void BeginAreaUpdate(FrameHandle frame, int x1, int y1, int x2, int y2) {
  // The corners go on as given, whereas SetDrawingRegion puts its own through Normalised.
  const Rect area{x1, y1, x2, y2};
  Tk().drawing.BeginUpdate(frame, &area);
}
void EndUpdate() {
  Tk().drawing.EndUpdate();
}
void FreezeFramesExcept(FrameHandle frame) {
  Tk().frames.FreezeAllExcept(frame);
}
void UnfreezeFrames() {
  Tk().frames.Unfreeze();
}

// ---- Click areas ----------------------------------------------------------------------------

AreaHandle DefineClickArea(FrameHandle frame, int x1, int y1, int x2, int y2, int enabled,
                           Handler handler, Hover hover) {
  if (!Tk().frames.IsOpen(frame)) return nullptr;
  ClickArea* area = Tk().frames.AddClickArea(*frame, Rect{x1, y1, x2, y2}, handler, hover);
  area->enabled = enabled != 0;
  return area;
}

void SetClickAreasHover(FrameHandle frame, Hover hover) {
  if (!Tk().frames.IsOpen(frame)) return;
  // Reaches only the areas present now; one defined later takes the hover given to
  // DefineClickArea.
  for (auto& area : frame->areas) area->hover = hover;
}

void SetClickAreaCells(AreaHandle area, int pitch_px) {
  // Called just for its check that a toolkit exists.
  Tk();
  // Negative pitches are stored as 0: -8 becomes 0, 16 stays 16. Only null is tested, so the
  // area's frame must still be open.
  if (area) area->cell_pitch_px = pitch_px > 0 ? pitch_px : 0;
}

void SetClickAreaCapture(AreaHandle area, int on) {
  Tk();
  if (area) area->capture = on != 0;
}

Rect ClickAreaRect(AreaHandle area) {
  Tk();
  return FrameStack::ClickAreaRect(area);
}

void AddGlobalKeyClick(FrameHandle frame, AreaHandle area, platform::Key key, char ch,
                       Handler handler) {
  // Neither frame nor area is checked here, because the menu bar registers its key with a null
  // area and handler.
  Tk().frames.AddKeyClick(KeyClick{frame, area, key, ch, handler});
}

// ---- Buttons and pictures -------------------------------------------------------------------

static AreaHandle AddButton(FrameHandle frame, int x1, int y1, int x2, int y2, int dx, int dy,
                            Handler handler) {
  // Shared first half of both button makers. It leaves the button undrawn, since the painter needs
  // the kind and the label or picture, which the callers fill in before painting.
  Toolkit& tk = Tk();
  if (!tk.frames.IsOpen(frame)) return nullptr;
  ClickArea* area = tk.frames.AddClickArea(*frame, Rect{x1, y1, x2, y2}, handler, Hover::Off);
  area->content_dx = dx;
  area->content_dy = dy;
  // The font selected now is remembered, so a later redraw looks the same after another
  // SelectBitmapFont.
  area->font = &tk.drawing.font();
  return area;
}

AreaHandle AddTextButton(FrameHandle frame, int x1, int y1, int x2, int y2, int dx, int dy,
                         const std::string& label, Handler handler) {
  ClickArea* area = AddButton(frame, x1, y1, x2, y2, dx, dy, handler);
  if (!area) return nullptr;
  area->kind = ClickArea::Kind::TextButton;
  area->label = ParseHotText(label);
  Tk().painter.Button(*area, ButtonLook::Raised);
  return area;
}

AreaHandle AddImageButton(FrameHandle frame, int x1, int y1, int x2, int y2, int dx, int dy,
                          const Picture& picture, Handler handler) {
  ClickArea* area = AddButton(frame, x1, y1, x2, y2, dx, dy, handler);
  if (!area) return nullptr;
  area->kind = ClickArea::Kind::ImageButton;
  // Keeps the address for later redraws, so the picture must outlive the button.
  area->picture = &picture;
  Tk().painter.Button(*area, ButtonLook::Raised);
  return area;
}

AreaHandle DrawImageArea(FrameHandle frame, int x, int y, const Picture& picture, Handler handler) {
  Toolkit& tk = Tk();
  if (!tk.frames.IsOpen(frame)) return nullptr;
  tk.painter.Picture(*frame, x, y, picture);
  // The painter takes screen coordinates but areas are frame-relative. In a frame starting at x =
  // 100, a 16-pixel-wide picture at x = 130 gets an area from 30 to 45.
  const int rx = x - frame->rect.x1, ry = y - frame->rect.y1;
  return tk.frames.AddClickArea(
      *frame,
      Rect{rx, ry, rx + std::max(picture.width, 1) - 1, ry + std::max(picture.height, 1) - 1},
      handler, Hover::Off);
}

int TrackButtonPress(FrameHandle frame, AreaHandle area) {
  Toolkit& tk = Tk();
  // A closed frame, a null area or an area of another frame answers 0, the same as a pointer that
  // left the button.
  if (!tk.frames.IsOpen(frame) || !area || area->frame != frame) return 0;
  return tk.events.TrackButton(*area);
}

void DrawButtonUp(FrameHandle frame, AreaHandle area) {
  Toolkit& tk = Tk();
  if (!tk.frames.IsOpen(frame) || !area || area->frame != frame) return;
  // Needed after TrackButtonPress returns 1, which leaves the button drawn pressed. A handler that
  // closed the frame may still call this, as the test above returns first.
  tk.painter.Button(*area, ButtonLook::Raised);
}

// ---- Windows --------------------------------------------------------------------------------

WindowHandle MakeWindow(int x1, int y1, int x2, int y2) {
  return Tk().windows.Make(Rect{x1, y1, x2, y2});
}
void SetWindowMinSize(WindowHandle window, int width, int height) {
  if (!Tk().windows.IsWindow(window)) return;
  // Only recorded; the window's present rectangle is not changed here.
  window->min_width = width;
  window->min_height = height;
}
void SetWindowResizeHandle(WindowHandle window, int on) {
  if (Tk().windows.IsWindow(window)) window->resize_handle = on != 0;
}
void SetWindowDrawRoutine(WindowHandle window, Handler routine) {
  if (Tk().windows.IsWindow(window)) window->draw_routine = routine;
}
void SetWindowTextColour(WindowHandle window, int colour) {
  if (Tk().windows.IsWindow(window)) window->text_colour = colour;
}
void DisplayWindow(WindowHandle window) {
  if (Tk().windows.IsWindow(window)) Tk().windows.Display(*window);
}
void WriteWindowText(WindowHandle window, int column, int row, const std::string& text) {
  if (Tk().windows.IsWindow(window)) Tk().windows.WriteText(*window, column, row, text);
}
WindowHandle WindowOfFrame(FrameHandle frame) {
  // Null covers both a closed frame and an open one that belongs to no window.
  return Tk().frames.IsOpen(frame) ? frame->window : nullptr;
}
FrameHandle WindowFrame(WindowHandle window) {
  // Null covers both an unknown window and one that DisplayWindow has not yet given a frame.
  return Tk().windows.IsWindow(window) ? window->frame : nullptr;
}
Rect WindowRect(WindowHandle window) {
  Toolkit& tk = Tk();
  return tk.windows.IsWindow(window) ? tk.windows.RectOf(*window) : kEmptyRect;
}

}  // namespace toolkit
