// The event pass: the host's input goes to the input hooks (an open menu or dialog), the break
// keys and the window's close button, the key clicks, the keyboard pointer under /NOMOUSE, then
// a right-button drag, a resize handle, or the newest click area under the pointer; it presents
// when anything changed. Routines that follow the mouse themselves (buttons, drags, the
// dialog's scroll bar) run nested waits: input is applied and shown, but no click area runs.
#pragma once

#include <functional>
#include <vector>

#include "platform/machine.h"
#include "toolkit/private/compositor.h"
#include "toolkit/private/frame_stack.h"
#include "toolkit/private/painter.h"
#include "toolkit/private/program_end.h"
#include "toolkit/private/screen.h"
#include "toolkit/private/windows.h"
#include "toolkit/toolkit.h"

namespace toolkit {

// The mouse as one event pass sees it (absolute pixels; buttons bit 0 left, bit 1 right).
struct MouseState {
  int x = 0, y = 0;
  uint8_t buttons = 0;
  uint8_t previous_buttons = 0;  // as the previous pass saw them
  bool LeftWentDown() const { return (buttons & 1) && !(previous_buttons & 1); }
  bool LeftWentUp() const { return !(buttons & 1) && (previous_buttons & 1); }
  bool RightWentDown() const { return (buttons & 2) && !(previous_buttons & 2); }
};

// A hook sees input before the key clicks, frame drags and click areas. The newest hook is asked
// first; returning true consumes the input:
//  - key: called once per key press or typed text (KeyPress::text) of the pass; a consumed key
//    goes no further (no key click, no other hook).
//  - mouse: called once per pass; consuming it skips the right-button drag and the click areas
//    for this pass (e.g. an open pull-down, or "a click outside closes the menu").
// Either function may be empty.
struct InputHook {
  std::function<bool(const platform::KeyPress& key)> key;
  std::function<bool(const MouseState& mouse)> mouse;
};
using HookId = int;

class EventPass {
 public:
  EventPass(Screen& screen, FrameStack& frames, Compositor& compositor, Painter& painter,
            Windows& windows, ProgramEnd& end, platform::Machine& machine)
      : screen_(screen),
        frames_(frames),
        compositor_(compositor),
        painter_(painter),
        windows_(windows),
        end_(end),
        machine_(machine) {}

  // "/NOMOUSE": the keyboard drives the pointer.
  void UseKeyboardPointer() { keyboard_pointer_ = true; }
  bool keyboard_pointer() const { return keyboard_pointer_; }
  void SetCloseHandler(Handler handler) { close_handler_ = handler; }

  bool RunPass();  // one pass; true when it took any input from the host
  [[noreturn]] void RunLoop();

  HookId PushInputHook(InputHook hook);
  void RemoveInputHook(HookId id);  // e.g. when its frame closes

  // For routines that follow the mouse themselves: presents, waits for input (the test
  // session's hook supplies it), applies it and ends the program on the break keys and
  // interrupts, but runs no click areas and leaves a window close for the next full pass.
  // Other keys stay queued for the next full pass.
  void NestedWait();
  void SetNestedWaitHook(std::function<void()> hook) { nested_wait_hook_ = std::move(hook); }

  uint8_t Buttons() const;  // bit 0 left, bit 1 right; the keyboard's under /NOMOUSE
  int ReadButtonPresses(int button, int& press_count);
  // A button routine ended with the buttons as they are now: the next pass starts from here.
  void ButtonsSeen() { previous_buttons_ = Buttons(); }

  void DragFrame(Frame& frame);  // follows the right button until release
  void ResizeWindow(Window& window);
  int TrackButton(ClickArea& area);  // see TrackButtonPress

 private:
  struct HookEntry {
    HookId id;
    InputHook hook;
  };

  void CheckInterrupts(bool nested);
  bool TakeKeyboardRelease();
  void HandleKey(const platform::KeyPress& key);
  bool RunKeyClick(const platform::KeyPress& key);
  template <class Input>
  bool AskHooks(std::function<bool(const Input&)> InputHook::*which, const Input& input);
  bool KeyboardPointerKey(const platform::KeyPress& key);
  void DispatchMouse();

  Screen& screen_;
  FrameStack& frames_;
  Compositor& compositor_;
  Painter& painter_;
  Windows& windows_;
  ProgramEnd& end_;
  platform::Machine& machine_;

  std::vector<HookEntry> hooks_;
  HookId next_hook_id_ = 1;
  uint8_t previous_buttons_ = 0;

  bool keyboard_pointer_ = false;
  uint8_t keyboard_buttons_ = 0;
  bool keyboard_release_pending_ = false;
  int keyboard_presses_[2] = {0, 0};

  Handler close_handler_ = nullptr;
  bool close_pending_ = false;
  std::function<void()> nested_wait_hook_;
};

}  // namespace toolkit
