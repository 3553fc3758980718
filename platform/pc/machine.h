// The PC the programs stand on: the video adapter, the host that shows it and feeds it, and the
// keyboard and mouse state built from the host's input.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <string>

#include "platform/pc/host.h"
#include "platform/pc/input.h"
#include "platform/pc/video_adapter.h"

namespace platform {

struct KeyPress {
  Key key = Key::None;
  char ch = 0;
  bool alt = false, ctrl = false, shift = false;
  std::string text;  // for typed text (InputKind::Text), key is Key::None

  // Ctrl-Break or Ctrl-C: the keys that end a DOS program at once.
  bool IsBreak() const {
    return key == Key::Break || (key == Key::Char && ctrl && (ch == 'c' || ch == 'C'));
  }
};

class Machine {
 public:
  Machine(AdapterKind kind, std::unique_ptr<Host> host);
  ~Machine();  // stops being the current machine
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  VideoAdapter& adapter() { return adapter_; }
  Host& host() { return *host_; }

  // Applies waiting host events to the state below, without blocking. It stops right after a
  // button goes down or up, so that each event pass sees every button change.
  // Returns true when it applied anything.
  bool Pump();
  // Blocks until input may be waiting (or timeout_ms passed), then pumps.
  void WaitForInput(int timeout_ms);
  // Presents the adapter through the host.
  void Present() { host_->Present(adapter_); }

  // Mouse. Positions are screen pixels, clamped to the visible screen.
  int pointer_x() const { return pointer_x_; }
  int pointer_y() const { return pointer_y_; }
  void SetPointer(int x, int y, bool warp_host);  // the program moves the pointer
  uint8_t buttons() const { return buttons_; }    // bit 0 left, bit 1 right
  // Press count of a button (0 left, 1 right) since the last call, which clears it.
  int TakePressCount(int button);
  // When the left button last went down, in the host's milliseconds (or the machine's own clock's
  // where the host gives no time): a double click is timed by when the presses happened, not by
  // when the program came to handle them.
  uint32_t last_press_ms() const { return last_press_ms_; }
  bool mouse_enabled() const { return mouse_enabled_; }
  void set_mouse_enabled(bool on) { mouse_enabled_ = on; }

  // Keyboard: presses and typed text in arrival order.
  bool KeyWaiting() const { return !keys_.empty(); }
  KeyPress ReadKey();  // KeyPress{} when none waits
  void PushBackKey(const KeyPress& key) { keys_.push_front(key); }
  // Whether Space, Enter or Shift is held down now (down, and its KeyUp not yet come); Shift
  // counts as held from a key press that came with it.
  bool KeyHeld(Key key) const;
  // The key just read ended a wait (the title screen's): it has no effect after it, its
  // autorepeat included, until it is let go.
  void DropHeldKey();

  // Set by the window's close button and by SIGINT/SIGTERM; the reader clears them.
  bool TakeCloseRequest();
  bool TakeInterrupt();

 private:
  void Apply(const InputEvent& event);

  VideoAdapter adapter_;
  std::unique_ptr<Host> host_;
  int pointer_x_ = 0, pointer_y_ = 0;
  uint8_t buttons_ = 0;
  int press_counts_[2] = {0, 0};
  uint32_t last_press_ms_ = 0;
  bool mouse_enabled_ = true;
  std::deque<KeyPress> keys_;
  bool space_held_ = false, enter_held_ = false, shift_held_ = false;
  bool dropping_held_key_ = false;
  bool close_requested_ = false, interrupted_ = false;
};

// The machine that the procedural services (the toolkit, the title screen) work on.
Machine& CurrentMachine();
bool HaveCurrentMachine();
void SetCurrentMachine(Machine* machine);

// A host that lost its display in the middle of one of its own calls, where it cannot go back to
// the program (Xlib under the SDL window would end the process with code 1 there), ends the run
// here: the routine set below (the program's break routine), "BYE..." on standard output and
// exit code 0, with no further call of the host.
void SetLostDisplayRoutine(void (*routine)());
[[noreturn]] void EndForLostDisplay();

// The end of a run: back to text mode, shown, the host closed, then "BYE..." and a line end on
// `out`.
void LeaveSayingBye(Machine& machine, std::ostream& out);

}  // namespace platform
