// A small program on the toolkit alone, for looking at it and for the window smoke test: an
// information panel, a movable window with buttons that change a colour swatch and a counter,
// a readout of the pointer and a "Quit" button. Esc or Ctrl-C ends it. Each click that reaches
// a handler is reported on standard output ("clicked <what>"), which the smoke test waits for.
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/hosts/window_host.h"
#include "tests/e2e/toolkit_demo_menus.h"
#include "toolkit/session.h"
#include "toolkit/toolkit.h"

using namespace toolkit;

namespace {

FrameHandle InfoPanel = nullptr;
FrameHandle SwatchPanel = nullptr;
WindowHandle ControlWindow = nullptr;
int SwatchColour = 1;
int Count = 0;
int LastReadX = -1, LastReadY = -1;

void Report(const std::string& what) {
  std::cout << "clicked " << what << std::endl;
}

void PaintSwatch() {
  const Rect r = FrameRect(SwatchPanel);
  HidePointer();
  BeginFrameUpdate(SwatchPanel);
  SetFill(1, SwatchColour);
  FillBox(r.x1 + 10, r.y1 + 24, r.x2 - 12, r.y2 - 12);
  SetFill(1, 15);
  FillBox(r.x1 + 5, r.y1 + 5, r.x2 - 5, r.y1 + 19);
  SetDrawColour(0);
  DrawText(r.x1 + 5, r.y1 + 5, "Colour " + std::to_string(SwatchColour));
  EndUpdate();
  ShowPointer();
}

void PaintCount() {
  if (!ControlWindow) return;
  FrameHandle frame = WindowFrame(ControlWindow);
  const Rect r = FrameRect(frame);
  BeginFrameUpdate(frame);
  SetFill(1, 15);
  FillBox(r.x1 + 98, r.y1 + 30, r.x1 + 180, r.y1 + 43);  // row 3 from column 13
  EndUpdate();
  WriteWindowText(ControlWindow, 13, 3, std::to_string(Count));
}

int ColourButton(FrameHandle frame, AreaHandle area) {
  if (!TrackButtonPress(frame, area)) return 0;
  DrawButtonUp(frame, area);
  SwatchColour = SwatchColour % 15 + 1;
  PaintSwatch();
  Report("colour " + std::to_string(SwatchColour));
  return 0;
}

int CountButton(FrameHandle frame, AreaHandle area) {
  if (!TrackButtonPress(frame, area)) return 0;
  DrawButtonUp(frame, area);
  ++Count;
  PaintCount();
  Report("count " + std::to_string(Count));
  return 0;
}

int QuitButton(FrameHandle frame, AreaHandle area) {
  if (!TrackButtonPress(frame, area)) return 0;
  DrawButtonUp(frame, area);
  Report("quit");
  return ExitProgram();
}

int PaintControlWindow(FrameHandle frame, AreaHandle) {
  WindowHandle window = WindowOfFrame(frame);
  SetWindowTextColour(window, 0);
  WriteWindowText(window, 2, 1, "Controls (right-drag me)");
  AddTextButton(frame, 10, 24, 90, 44, 15, 5, "Colour", ColourButton);
  AddTextButton(frame, 10, 50, 90, 70, 19, 5, "Count", CountButton);
  AddTextButton(frame, 10, 76, 90, 96, 23, 5, "Quit", QuitButton);
  WriteWindowText(window, 13, 2, "count:");
  return 0;
}

// Hover area over the info panel: the pointer's position, redrawn when it changes.
int ReadoutHandler(FrameHandle frame, AreaHandle) {
  int x = 0, y = 0;
  GetPointerPosition(x, y);
  if (x == LastReadX && y == LastReadY) return 0;
  LastReadX = x;
  LastReadY = y;
  const Rect r = FrameRect(frame);
  BeginAreaUpdate(frame, r.x1 + 5, r.y1 + 47, r.x2 - 5, r.y1 + 61);
  SetFill(1, 15);
  FillBox(r.x1 + 5, r.y1 + 47, r.x2 - 5, r.y1 + 61);
  SetDrawColour(1);
  DrawText(r.x1 + 5, r.y1 + 47, "pointer " + std::to_string(x) + "," + std::to_string(y));
  EndUpdate();
  return 0;
}

int EscapeKey(FrameHandle, AreaHandle) {
  return ExitProgram();
}

void SetUpDemo() {
  SelectBitmapFont(BuiltInFont14());
  SetProportionalText(0);

  int x = 20, y = 30, w = 260, h = 90;
  InfoPanel = CreateFrame(x, y, w, h);
  SetFrameMovable(InfoPanel, 0);
  DrawText(x + 5, y + 5, "Toolkit demo (fixed panel)");
  DrawText(x + 5, y + 19, "Right-drag the other panels.");
  DefineClickArea(InfoPanel, 0, 0, w - x, h - y, 1, ReadoutHandler, Hover::On);
  AddGlobalKeyClick(InfoPanel, nullptr, platform::Key::Escape, 0, EscapeKey);

  x = 320, y = 30, w = 120, h = 110;
  SwatchPanel = CreateFrame(x, y, w, h);
  PaintSwatch();

  ControlWindow = MakeWindow(60, 160, 300, 270);
  SetWindowResizeHandle(ControlWindow, 0);
  SetWindowDrawRoutine(ControlWindow, PaintControlWindow);
  DisplayWindow(ControlWindow);
  PaintCount();

  AddDemoMenus();
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<platform::Machine> machine =
      platform::OpenWindowMachine(platform::VideoAdapter::KindFromEnvironment(), "Toolkit demo");
  if (!machine) return 1;
  SetCommandLine(argc, argv);
  NewToolkit(ExitBehaviour::EndProcess, std::cout);
  SetDesktopSettings(DesktopSettings{});
  StartToolkit();
  InstallCriticalErrorHandler();
  SetUpDemo();
  std::cout << "ready" << std::endl;
  RunEventLoop();
}
