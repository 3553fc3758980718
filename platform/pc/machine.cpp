// The PC the programs stand on: keyboard and mouse state built from the host's events, and the
// machine that the procedural services work on.
#include "platform/pc/machine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {
Machine* current_machine = nullptr;

uint32_t NowMs() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}
}  // namespace

Machine::Machine(AdapterKind kind, std::unique_ptr<Host> host)
    : adapter_(kind), host_(std::move(host)) {}

Machine::~Machine() {
  if (current_machine == this) current_machine = nullptr;
}

bool Machine::Pump() {
  bool applied = false;
  InputEvent event;
  while (host_->PollInput(event)) {
    Apply(event);
    applied = true;
    // One button change per pump: a press and its release in the same batch would otherwise
    // pass by unseen between two event passes.
    if (event.kind == InputKind::ButtonDown || event.kind == InputKind::ButtonUp) break;
  }
  return applied;
}

void Machine::WaitForInput(int timeout_ms) {
  host_->WaitForInput(timeout_ms);
  Pump();
}

void Machine::Apply(const InputEvent& event) {
  // The key that ended a wait repeats for as long as it is held: nothing of it counts until a
  // key is pressed anew (after its release, or another key, which ends its repeat).
  if (event.kind == InputKind::Key || event.kind == InputKind::Text) {
    if (dropping_held_key_ && event.repeat) return;
    dropping_held_key_ = false;
  }
  switch (event.kind) {
    case InputKind::PointerMove:
      if (mouse_enabled_) SetPointer(event.x, event.y, false);
      break;
    case InputKind::ButtonDown:
    case InputKind::ButtonUp: {
      if (!mouse_enabled_ || event.button < 0 || event.button > 1) break;
      SetPointer(event.x, event.y, false);
      const uint8_t bit = static_cast<uint8_t>(1 << event.button);
      if (event.kind == InputKind::ButtonDown) {
        buttons_ |= bit;
        ++press_counts_[event.button];
        if (event.button == 0) last_press_ms_ = event.time_ms != 0 ? event.time_ms : NowMs();
      } else {
        buttons_ &= static_cast<uint8_t>(~bit);
      }
      break;
    }
    case InputKind::Key:
      keys_.push_back(KeyPress{event.key, event.ch, event.alt, event.ctrl, event.shift, {}});
      if (event.key == Key::Space) space_held_ = true;
      if (event.key == Key::Enter) enter_held_ = true;
      if (event.shift) shift_held_ = true;
      break;
    case InputKind::KeyUp:
      if (event.key == Key::Space) space_held_ = false;
      if (event.key == Key::Enter) enter_held_ = false;
      if (event.key == Key::Shift) shift_held_ = false;
      break;
    case InputKind::Text:
      if (!event.text.empty())
        keys_.push_back(KeyPress{Key::None, 0, false, false, false, event.text});
      break;
    case InputKind::CloseRequested:
      close_requested_ = true;
      break;
    case InputKind::Interrupt:
      interrupted_ = true;
      break;
  }
}

void Machine::SetPointer(int x, int y, bool warp_host) {
  pointer_x_ = std::clamp(x, 0, std::max(adapter_.visible_width() - 1, 0));
  pointer_y_ = std::clamp(y, 0, std::max(adapter_.visible_height() - 1, 0));
  if (warp_host && mouse_enabled_) host_->WarpPointer(pointer_x_, pointer_y_);
}

int Machine::TakePressCount(int button) {
  if (button < 0 || button > 1) return 0;
  return std::exchange(press_counts_[button], 0);
}

KeyPress Machine::ReadKey() {
  if (keys_.empty()) return KeyPress{};
  KeyPress key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void Machine::DropHeldKey() {
  dropping_held_key_ = true;
  space_held_ = enter_held_ = shift_held_ = false;
}

bool Machine::KeyHeld(Key key) const {
  switch (key) {
    case Key::Space:
      return space_held_;
    case Key::Enter:
      return enter_held_;
    case Key::Shift:
      return shift_held_;
    default:
      return false;
  }
}

bool Machine::TakeCloseRequest() {
  return std::exchange(close_requested_, false);
}
bool Machine::TakeInterrupt() {
  return std::exchange(interrupted_, false);
}

Machine& CurrentMachine() {
  if (current_machine == nullptr) {
    std::fputs("kav: no machine has been set up\n", stderr);
    std::abort();
  }
  return *current_machine;
}

bool HaveCurrentMachine() {
  return current_machine != nullptr;
}
void SetCurrentMachine(Machine* machine) {
  current_machine = machine;
}

namespace {
void (*LostDisplayRoutine)() = nullptr;
}  // namespace

void SetLostDisplayRoutine(void (*routine)()) {
  LostDisplayRoutine = routine;
}

void EndForLostDisplay() {
  if (void (*routine)() = std::exchange(LostDisplayRoutine, nullptr)) routine();
  std::fputs("BYE...\n", stdout);  // standard output as the program's streams write it
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}

void LeaveSayingBye(Machine& machine, std::ostream& out) {
  machine.adapter().SetMode(VideoMode::Text);  // a mode set, as a DOS program leaves
  machine.Present();
  machine.host().Quit();
  out << "BYE...\n";
  out.flush();
}

}  // namespace platform
