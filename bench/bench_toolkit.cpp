// Toolkit costs on the headless host: an event pass with nothing to do, composing and
// presenting the whole screen, a pass whose hover handler paints one cell of a frame (the
// editor's grid stroke), and passes that change a small rectangle in one corner of the screen or
// one in each of two opposite corners.
#include <benchmark/benchmark.h>

#include <sstream>

#include "platform/hosts/headless_host.h"
#include "toolkit/session.h"
#include "toolkit/toolkit.h"

namespace {

using namespace toolkit;

// The editor's main screen, roughly: five panels over the patterned desktop.
struct Screen {
  Screen() {
    machine = platform::MakeHeadlessMachine(platform::AdapterKind::Vga, &host);
    NewToolkit(ExitBehaviour::Throw, out);
    StartToolkit();
    const int panels[5][4] = {{105, 22, 162, 322},
                              {15, 125, 71, 89},
                              {280, 22, 200, 45},
                              {280, 75, 55, 201},
                              {5, 25, 80, 56}};
    for (const auto& p : panels) {
      int x = p[0], y = p[1], w = p[2], h = p[3];
      FrameHandle frame = CreateFrame(x, y, w, h);
      if (!grid) grid = frame;
    }
    RunEventPass();
  }
  ~Screen() {
    DropToolkit();
    platform::SetCurrentMachine(nullptr);
  }
  platform::HeadlessHost* host = nullptr;
  std::unique_ptr<platform::Machine> machine;
  std::ostringstream out;
  FrameHandle grid = nullptr;
};

void IdlePass(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) RunEventPass();
}
BENCHMARK(IdlePass);

void ComposeAndPresentFullScreen(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) RecomposeWholeScreen();
}
BENCHMARK(ComposeAndPresentFullScreen);

int cell = 0;
int PaintCell(FrameHandle frame, AreaHandle) {
  const Rect r = FrameRect(frame);
  const int x = r.x1 + 10 * (cell % 16) + 1, y = r.y1 + 10 * (cell / 16 % 32) + 1;
  ++cell;
  HidePointer();
  BeginAreaUpdate(frame, x, y, x + 8, y + 8);
  SetFill(1, cell % 2 ? 0 : 15);
  FillBox(x, y, x + 8, y + 8);
  EndUpdate();
  ShowPointer();
  return 0;
}

void PassPaintingOneCell(benchmark::State& state) {
  Screen screen;
  DefineClickArea(screen.grid, 0, 0, 162, 322, 1, PaintCell, Hover::On);
  int step = 0;
  for (auto _ : state) {
    platform::InputEvent move;
    move.kind = platform::InputKind::PointerMove;
    move.x = 150 + step % 50;
    move.y = 100 + step % 7;
    ++step;
    screen.host->Queue(move);
    RunEventPass();
  }
}
BENCHMARK(PassPaintingOneCell);

// Frames in the top-left and bottom-right corners; each pass paints an 8x8 square in the first
// (range 1) or in both (range 2), so two far-apart changes can be set against one.
void PassChangingCorners(benchmark::State& state) {
  Screen screen;
  int x = 0, y = 20, w = 40, h = 40;
  FrameHandle top_left = CreateFrame(x, y, w, h);
  x = 600, y = 440, w = 40, h = 40;
  FrameHandle bottom_right = CreateFrame(x, y, w, h);
  const int corners = static_cast<int>(state.range(0));
  int step = 0;
  for (auto _ : state) {
    ++step;
    SetFill(1, step % 2 ? 0 : 15);
    BeginFrameUpdate(top_left);
    FillBox(10, 30, 17, 37);
    EndUpdate();
    if (corners == 2) {
      BeginFrameUpdate(bottom_right);
      FillBox(620, 460, 627, 467);
      EndUpdate();
    }
    RunEventPass();
  }
}
BENCHMARK(PassChangingCorners)->Arg(1)->Arg(2)->ArgName("corners");

}  // namespace

BENCHMARK_MAIN();
