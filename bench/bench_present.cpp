// What showing the screen costs: converting the adapter's screen to pixels (graphics and text),
// presenting through the headless host, and through the SDL window host on SDL's dummy display
// (a full changed screen, a pointer-sized change, two of them at opposite corners, nothing
// changed).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <vector>

#include "platform/hosts/headless_host.h"
#include "platform/hosts/window_host.h"
#include "platform/pc/machine.h"
#include "platform/pc/video_adapter.h"

namespace {

using platform::Rect;
using platform::VideoAdapter;
using platform::VideoMode;

void FillPattern(VideoAdapter& a) {
  uint8_t* p = a.pixels();
  for (int i = 0; i < a.graphics_width() * a.graphics_height(); ++i) {
    p[i] = static_cast<uint8_t>((i / 7) & 15);
  }
}

void BM_RenderFullGraphics(benchmark::State& state) {
  VideoAdapter a(platform::AdapterKind::Vga);
  a.SetMode(VideoMode::Graphics);
  FillPattern(a);
  std::vector<uint32_t> rgb(640 * 480);
  for (auto _ : state) {
    a.RenderRect({0, 0, 639, 479}, rgb.data(), 640);
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK(BM_RenderFullGraphics);

void BM_RenderFullText(benchmark::State& state) {
  VideoAdapter a(platform::AdapterKind::Vga);
  for (int row = 0; row < 25; ++row) a.WriteConsole("The quick brown fox \xC4\xC4\xC4 jumps\r\n");
  std::vector<uint32_t> rgb(720 * 400);
  for (auto _ : state) {
    a.RenderRect({0, 0, 719, 399}, rgb.data(), 720);
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK(BM_RenderFullText);

void BM_HeadlessPresent(benchmark::State& state) {
  const bool changed = state.range(0) != 0;
  auto machine = platform::MakeHeadlessMachine(platform::AdapterKind::Vga);
  machine->adapter().SetMode(VideoMode::Graphics);
  for (auto _ : state) {
    if (changed) machine->adapter().MarkChanged({0, 0, 639, 479});
    machine->Present();
  }
}
BENCHMARK(BM_HeadlessPresent)->Arg(1)->Arg(0)->ArgName("changed");

// The window host on SDL's dummy display: the same conversion, scaling and surface updates as
// in a real window, without a display server.
std::unique_ptr<platform::Machine> OpenDummyWindow(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  auto machine = platform::OpenWindowMachine(platform::AdapterKind::Vga, "KAV bench");
  if (!machine) {
    state.SkipWithError("no window host in this build");
    return nullptr;
  }
  machine->adapter().SetMode(VideoMode::Graphics);
  FillPattern(machine->adapter());
  machine->Present();
  // The dummy display sends no exposure: the host's wait for one ends, and it draws the window
  // once, as a real window does after its first exposure.
  for (int i = 0; i < 20; ++i) {
    while (machine->Pump()) {
    }
    machine->host().WaitForInput(0);
  }
  return machine;
}

void BM_WindowPresent(benchmark::State& state) {
  auto machine = OpenDummyWindow(state);
  if (!machine) return;
  std::vector<Rect> rects;
  switch (state.range(0)) {
    case 2:
      rects = {{0, 0, 639, 479}};
      break;
    case 1:
      rects = {{300, 200, 311, 211}};
      break;
    case 3:
      rects = {{0, 0, 11, 11}, {628, 468, 639, 479}};
      break;
    default:
      break;
  }
  for (auto _ : state) {
    for (const Rect& rect : rects) machine->adapter().MarkChanged(rect);
    machine->Present();
  }
  machine->host().Quit();
}
// 2: the whole screen changed; 1: a pointer-sized 12x12 rectangle; 3: two of them at opposite
// corners of the screen; 0: nothing.
BENCHMARK(BM_WindowPresent)->Arg(2)->Arg(1)->Arg(3)->Arg(0)->ArgName("change");

}  // namespace

BENCHMARK_MAIN();
