// The editor's drawing costs: one paint step of the grid's mouse handler (a cell and the
// preview), the full repaint of grid and preview, each transform with its repaint, and an undo
// step with its repaint and present; also one whole event pass that paints a cell and presents
// the screen, and the same pass when the recovery copy is due and written with it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/recovery_copy.h"
#include "editor/undo_history.h"
#include "icon/icon_bitmap.h"
#include "platform/hosts/headless_host.h"
#include "platform/pc/machine.h"
#include "toolkit/session.h"
#include "toolkit/toolkit.h"

namespace {

// KAV's main screen on a headless VGA machine, without the title screen, its recovery copies
// in a directory of its own (on the file system of TMPDIR).
class HeadlessKav {
 public:
  HeadlessKav() {
    std::string state = (std::filesystem::temp_directory_path() / "kav-bench-XXXXXX").string();
    if (::mkdtemp(state.data()) != nullptr) state_dir_ = state;
    ::setenv("XDG_STATE_HOME", state_dir_.c_str(), 1);
    machine_ = platform::MakeHeadlessMachine(platform::AdapterKind::Vga, &host_);
    toolkit::NewToolkit(toolkit::ExitBehaviour::Throw, out_);
    editor::ResetEditorState();
    editor::RunKavStep(editor::KavStep::WriteDesktopSettings);
    editor::RunKavStep(editor::KavStep::StartToolkit);
    editor::RunKavStep(editor::KavStep::InstallCriticalErrorHandler);
    editor::RunKavStep(editor::KavStep::SetUpMainScreen);
    toolkit::RunPassesUntilIdle();
  }
  ~HeadlessKav() {
    platform::SetCurrentMachine(nullptr);
    editor::ResetEditorState();
    std::error_code ignored;
    if (!state_dir_.empty()) std::filesystem::remove_all(state_dir_, ignored);
  }

  void Queue(platform::InputKind kind, int x, int y) {
    platform::InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    host_->Queue(e);
  }
  platform::Machine& machine() { return *machine_; }

 private:
  std::string state_dir_;
  platform::HeadlessHost* host_ = nullptr;
  std::unique_ptr<platform::Machine> machine_;
  std::ostringstream out_;
};

int CellX(int column) {
  return editor::GridX + 10 * column + 5;
}
int CellY(int row) {
  return editor::GridY + 10 * row + 5;
}

// The left button held over the grid; each step enters another cell, so each paints the cell,
// the preview and the readout.
void BM_GridMouseHandlerPaintStep(benchmark::State& state) {
  HeadlessKav kav;
  kav.Queue(platform::InputKind::ButtonDown, CellX(0), CellY(0));
  kav.machine().Pump();
  int step = 0;
  for (auto _ : state) {
    const int column = step % 16, row = (step / 16) % 32;
    kav.machine().SetPointer(CellX(column), CellY(row), false);
    editor::GridMouseHandler(editor::GridPanel, nullptr);
    ++step;
  }
}
BENCHMARK(BM_GridMouseHandlerPaintStep);

// The same through the toolkit: one event pass with a pointer move while the button is held,
// which paints and presents.
void BM_EventPassPaintingACell(benchmark::State& state) {
  HeadlessKav kav;
  kav.Queue(platform::InputKind::ButtonDown, CellX(0), CellY(0));
  toolkit::RunEventPass();
  int step = 0;
  for (auto _ : state) {
    const int column = step % 16, row = (step / 16) % 32;
    kav.Queue(platform::InputKind::PointerMove, CellX(column), CellY(row));
    toolkit::RunEventPass();
    ++step;
  }
}
BENCHMARK(BM_EventPassPaintingACell);

// The same pass when the recovery copy is due (a second since it was last written): it paints
// the cell, presents, and writes the copy by the atomic replace, flushed to the disk.
int64_t SecondsPassing = 0;
int64_t ASecondLaterEachTime() {
  return SecondsPassing += 1000;
}
void BM_EventPassPaintingACellWithTheCopyDue(benchmark::State& state) {
  HeadlessKav kav;
  editor::SetRecoveryClock(ASecondLaterEachTime);
  kav.Queue(platform::InputKind::ButtonDown, CellX(0), CellY(0));
  toolkit::RunEventPass();
  int step = 0;
  for (auto _ : state) {
    const int column = step % 16, row = (step / 16) % 32;
    // The stroke sets cells: the cell it enters next is made clear again, so that every pass
    // leaves an icon the copy does not hold yet, and writes it.
    state.PauseTiming();
    const int next = step + 1;
    icon::ClearPixel(editor::IconBitmap, static_cast<int16_t>(next % 16),
                     static_cast<int16_t>((next / 16) % 32));
    state.ResumeTiming();
    kav.Queue(platform::InputKind::PointerMove, CellX(column), CellY(row));
    toolkit::RunEventPass();
    ++step;
  }
  if (editor::OwnRecoveryCopyPath().empty()) state.SkipWithError("no recovery copy was written");
}
BENCHMARK(BM_EventPassPaintingACellWithTheCopyDue);

void BM_RepaintIcon(benchmark::State& state) {
  HeadlessKav kav;
  icon::Invert(editor::IconBitmap);
  for (auto _ : state) editor::RepaintIcon();
}
BENCHMARK(BM_RepaintIcon);

// Each tool: its transform and the full repaint that follows it.
void BM_TransformWithRepaint(benchmark::State& state) {
  static const icon::Transform kTransforms[] = {
      icon::ShiftUp,         icon::ShiftDown,     icon::ShiftLeft, icon::ShiftRight,
      icon::MirrorLeftRight, icon::FlipTopBottom, icon::Invert,    icon::Clear};
  static const char* const kNames[] = {
      "ShiftUp",         "ShiftDown",     "ShiftLeft", "ShiftRight",
      "MirrorLeftRight", "FlipTopBottom", "Invert",    "Clear"};
  HeadlessKav kav;
  const int tool = static_cast<int>(state.range(0));
  state.SetLabel(kNames[tool]);
  for (auto _ : state) {
    for (int16_t row = 0; row < 32; row += 3)
      icon::SetPixel(editor::IconBitmap, static_cast<int16_t>(row % 16), row);
    kTransforms[tool](editor::IconBitmap, editor::RowCount);
    editor::RepaintIcon();
  }
}
BENCHMARK(BM_TransformWithRepaint)->DenseRange(0, 7);

// One undo step as Ctrl+Z gives it: the icon back from the history, the modified flag taken
// again, the full repaint of grid and preview, and the present of the pass. The history holds
// a thousand steps; the steps alternate with redos so that it never runs dry.
void BM_UndoStepWithRepaint(benchmark::State& state) {
  HeadlessKav kav;
  for (int step = 0; step < 1000; ++step) {
    editor::RecordUndoStep();
    icon::SetPixel(editor::IconBitmap, static_cast<int16_t>(step % 16),
                   static_cast<int16_t>((step / 16) % 32));
    icon::ShiftRight(editor::IconBitmap);
  }
  bool back = true;
  for (auto _ : state) {
    if (back)
      editor::UndoCommand(nullptr, nullptr);
    else
      editor::RedoCommand(nullptr, nullptr);
    toolkit::RunEventPass();
    back = !back;
  }
}
BENCHMARK(BM_UndoStepWithRepaint);

}  // namespace

BENCHMARK_MAIN();
