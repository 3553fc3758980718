// The procedural toolkit API: each call forwards to the current toolkit object. The menus, the
// file dialog and the critical-error box have their own files.
#include <algorithm>
#include <iostream>
#include <memory>

#include "toolkit/session.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_object.h"

namespace toolkit {

namespace {

std::unique_ptr<Toolkit>& Current() {
  static std::unique_ptr<Toolkit> current;
  return current;
}

// Settings written before the toolkit object exists (the program writes them before
// StartToolkit) are kept here and handed over.
struct EarlySettings {
  DesktopSettings desktop;
  int argc = 0;
  char** argv = nullptr;
};
EarlySettings& Early() {
  static EarlySettings early;
  return early;
}

Toolkit& Tk() {
  if (!Current()) NewToolkit(ExitBehaviour::EndProcess, std::cout);
  return *Current();
}

}  // namespace

Toolkit& CurrentToolkit() {
  return Tk();
}

// ---- Session --------------------------------------------------------------------------------

void NewToolkit(ExitBehaviour exit_behaviour, std::ostream& out) {
  Current().reset();
  Current() = std::make_unique<Toolkit>(platform::CurrentMachine(), exit_behaviour, out);
  Current()->SetDesktopSettings(Early().desktop);
  if (Early().argv) Current()->SetCommandLine(Early().argc, Early().argv);
}

void DropToolkit() {
  Current().reset();
  Early() = EarlySettings{};
}

bool HaveToolkit() {
  return Current() != nullptr;
}

uint8_t ScreenPixelWithoutPointer(int x, int y) {
  return Tk().ComposedPixel(x, y);
}

void SetNestedWaitHook(std::function<void()> hook) {
  Tk().SetNestedWaitHook(std::move(hook));
}

// ---- Run ------------------------------------------------------------------------------------

void SetDesktopSettings(const DesktopSettings& settings) {
  Early().desktop = settings;
  if (Current()) Current()->SetDesktopSettings(settings);
}

void SetCommandLine(int argc, char** argv) {
  Early().argc = argc;
  Early().argv = argv;
  if (Current()) Current()->SetCommandLine(argc, argv);
}

void StartToolkit() {
  Tk().Start();
}
void InstallCriticalErrorHandler() {
  Tk().critical_error_handler_installed = true;
}
bool CriticalErrorHandlerInstalled() {
  return Current() && Current()->critical_error_handler_installed;
}
void RunEventPass() {
  Tk().RunPass();
}
void RunPassesUntilIdle() {
  // A pass that took input may have left more behind; one more pass sees the last of it.
  while (Tk().RunPassReportingInput()) {
  }
}
void RunEventLoop() {
  Tk().RunLoop();
}
int ExitProgram(FrameHandle, AreaHandle) {
  return Tk().Exit();
}
void SetCloseHandler(Handler handler) {
  Tk().SetCloseHandler(handler);
}
std::array<uint8_t, 4> DetectVideo() {
  return platform::CurrentMachine().adapter().DetectVideo();
}

// ---- Drawing --------------------------------------------------------------------------------

int LastScreenX() {
  return Tk().LastX();
}
int LastScreenY() {
  return Tk().LastY();
}

void SetDrawingRegion(int x1, int y1, int x2, int y2, Clipping clipping) {
  auto& state = Tk().draw_state();
  state.region = Normalised(x1, y1, x2, y2);
  state.clipping = clipping == Clipping::On;
}

void SetFill(int pattern, int colour) {
  auto& state = Tk().draw_state();
  state.fill_pattern = pattern;
  state.fill_colour = colour;
}

void FillBox(int x1, int y1, int x2, int y2) {
  Tk().DrawFill(x1, y1, x2, y2);
}
void DrawLine(int x1, int y1, int x2, int y2, int colour) {
  Tk().DrawLineNow(x1, y1, x2, y2, colour);
}
void PlotPixel(int x, int y, int colour) {
  Tk().PlotNow(x, y, colour);
}
void SetDrawColour(int colour) {
  Tk().draw_state().colour = colour;
}
int DrawColour() {
  return Tk().draw_state().colour;
}
void DrawText(int x, int y, const std::string& text) {
  Tk().TextNow(x, y, text);
}
const BitmapFont& BuiltInFont14() {
  return kBuiltInFont14;
}
void SelectBitmapFont(const BitmapFont& font) {
  Tk().draw_state().font = &font;
}
void SetProportionalText(int on) {
  Tk().draw_state().proportional = on != 0;
}
void SelectStrokedFont(int, int, int) {
  Tk().SelectStrokedFont();
}

// ---- Pointer --------------------------------------------------------------------------------

void HidePointer() {
  Tk().HidePointer();
}
void ShowPointer() {
  Tk().ShowPointer();
}
void MovePointer(int x, int y) {
  Tk().MovePointer(x, y);
}
void SetPointerShape(PointerShape shape) {
  Tk().SetPointerShape(shape);
}
void GetPointerPosition(int& x, int& y) {
  x = Tk().machine().pointer_x();
  y = Tk().machine().pointer_y();
}
int ReadButtonPresses(int button, int& press_count) {
  return Tk().ReadButtonPresses(button, press_count);
}

// ---- Frames ---------------------------------------------------------------------------------

FrameHandle CreateFrame(int& x, int& y, int& w, int& h) {
  return Tk().CreateFrame(x, y, w, h);
}
void CloseFrame(FrameHandle frame) {
  Tk().CloseFrame(frame);
}
void SetFrameMovable(FrameHandle frame, int movable) {
  if (Tk().IsFrame(frame)) frame->movable = movable != 0;
}
Rect FrameRect(FrameHandle frame) {
  return Tk().IsFrame(frame) ? frame->rect : kEmptyRect;
}
void BeginFrameUpdate(FrameHandle frame) {
  Tk().BeginUpdate(frame, nullptr);
}
void BeginAreaUpdate(FrameHandle frame, int x1, int y1, int x2, int y2) {
  const Rect area{x1, y1, x2, y2};
  Tk().BeginUpdate(frame, &area);
}
void EndUpdate() {
  Tk().EndUpdate();
}
void FreezeFramesExcept(FrameHandle frame) {
  Tk().Freeze(frame);
}
void UnfreezeFrames() {
  Tk().Unfreeze();
}

// ---- Click areas ----------------------------------------------------------------------------

AreaHandle DefineClickArea(FrameHandle frame, int x1, int y1, int x2, int y2, int enabled,
                           Handler handler, Hover hover) {
  if (!Tk().IsFrame(frame)) return nullptr;
  ClickArea* area = Tk().AddClickArea(*frame, Rect{x1, y1, x2, y2}, handler, hover);
  area->enabled = enabled != 0;
  return area;
}

void SetClickAreasHover(FrameHandle frame, Hover hover) {
  if (!Tk().IsFrame(frame)) return;
  for (auto& area : frame->areas) area->hover = hover;
}

Rect ClickAreaRect(AreaHandle area) {
  return Tk().ClickAreaRect(area);
}

void AddGlobalKeyClick(FrameHandle frame, AreaHandle area, platform::Key key, char ch,
                       Handler handler) {
  Tk().AddGlobalKey(frame, area, key, ch, handler);
}

// ---- Buttons and pictures -------------------------------------------------------------------

static AreaHandle AddButton(FrameHandle frame, int x1, int y1, int x2, int y2, int dx, int dy,
                            Handler handler) {
  Toolkit& tk = Tk();
  if (!tk.IsFrame(frame)) return nullptr;
  ClickArea* area = tk.AddClickArea(*frame, Rect{x1, y1, x2, y2}, handler, Hover::Off);
  area->content_dx = dx;
  area->content_dy = dy;
  area->font = &tk.font();
  return area;
}

AreaHandle AddTextButton(FrameHandle frame, int x1, int y1, int x2, int y2, int dx, int dy,
                         const std::string& label, Handler handler) {
  ClickArea* area = AddButton(frame, x1, y1, x2, y2, dx, dy, handler);
  if (!area) return nullptr;
  area->kind = ClickArea::Kind::TextButton;
  area->label = label;
  Tk().DrawButton(*area, ButtonLook::Raised);
  return area;
}

AreaHandle AddImageButton(FrameHandle frame, int x1, int y1, int x2, int y2, int dx, int dy,
                          const Picture& picture, Handler handler) {
  ClickArea* area = AddButton(frame, x1, y1, x2, y2, dx, dy, handler);
  if (!area) return nullptr;
  area->kind = ClickArea::Kind::ImageButton;
  area->picture = &picture;
  Tk().DrawButton(*area, ButtonLook::Raised);
  return area;
}

AreaHandle DrawImageArea(FrameHandle frame, int x, int y, const Picture& picture, Handler handler) {
  Toolkit& tk = Tk();
  if (!tk.IsFrame(frame)) return nullptr;
  tk.PictureIn(*frame, x, y, picture);
  const int rx = x - frame->rect.x1, ry = y - frame->rect.y1;
  return tk.AddClickArea(
      *frame,
      Rect{rx, ry, rx + std::max(picture.width, 1) - 1, ry + std::max(picture.height, 1) - 1},
      handler, Hover::Off);
}

int TrackButtonPress(FrameHandle frame, AreaHandle area) {
  Toolkit& tk = Tk();
  if (!tk.IsFrame(frame) || !area || area->frame != frame) return 0;
  return tk.TrackButton(*area);
}

void DrawButtonUp(FrameHandle frame, AreaHandle area) {
  Toolkit& tk = Tk();
  if (!tk.IsFrame(frame) || !area || area->frame != frame) return;
  tk.DrawButton(*area, ButtonLook::Raised);
}

// ---- Windows --------------------------------------------------------------------------------

WindowHandle MakeWindow(int x1, int y1, int x2, int y2) {
  return Tk().MakeWindow(Rect{x1, y1, x2, y2});
}
void SetWindowMinSize(WindowHandle window, int width, int height) {
  if (!Tk().IsWindow(window)) return;
  window->min_width = width;
  window->min_height = height;
}
void SetWindowResizeHandle(WindowHandle window, int on) {
  if (Tk().IsWindow(window)) window->resize_handle = on != 0;
}
void SetWindowDrawRoutine(WindowHandle window, Handler routine) {
  if (Tk().IsWindow(window)) window->draw_routine = routine;
}
void SetWindowTextColour(WindowHandle window, int colour) {
  if (Tk().IsWindow(window)) window->text_colour = colour;
}
void DisplayWindow(WindowHandle window) {
  if (Tk().IsWindow(window)) Tk().DisplayWindow(*window);
}
void WriteWindowText(WindowHandle window, int column, int row, const std::string& text) {
  if (Tk().IsWindow(window)) Tk().WriteWindowText(*window, column, row, text);
}
WindowHandle WindowOfFrame(FrameHandle frame) {
  return Tk().IsFrame(frame) ? frame->window : nullptr;
}
FrameHandle WindowFrame(WindowHandle window) {
  return Tk().IsWindow(window) ? window->frame : nullptr;
}
Rect WindowRect(WindowHandle window) {
  return Tk().IsWindow(window) ? window->rect : kEmptyRect;
}

}  // namespace toolkit
