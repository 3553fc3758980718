// The event pass: the host's input goes to the input hooks (an open menu or dialog), the break
// keys and the window's close button, the key clicks, the program's shortcut keys, the keyboard
// pointer, then a right-button drag, a resize handle, or the newest click area under the
// pointer; it presents when anything changed. Routines that follow the mouse themselves
// (buttons, drags, the dialog's scroll bar) run nested waits: input is applied and shown, but no
// click area runs.
#pragma once

#include <functional>
#include <vector>

#include "platform/pc/machine.h"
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

  // "/NOMOUSE": only the keyboard drives the pointer (it does with a mouse too).
  void UseKeyboardPointer() { keyboard_pointer_ = true; }
  bool keyboard_pointer() const { return keyboard_pointer_; }
  void SetCloseHandler(Handler handler) { close_handler_ = handler; }
  void SetBreakRoutine(void (*routine)()) { break_routine_ = routine; }
  void SetPassEndRoutine(int (*routine)()) { pass_end_routine_ = routine; }
  void AddShortcutKey(platform::Key key, char ch, Modifiers modifiers, Handler handler);
  void RemoveShortcutKey(platform::Key key, char ch, Modifiers modifiers);

  // A frame is closing: if the left button is down, that press is seen by nothing else until it
  // has been released.
  void FrameClosing();
  // The press goes on to the frame that took the closed one's place in the same press (one
  // pull-down opened instead of another).
  void KeepPress() { press_swallowed_ = false; }

  // One pass; true when the loop is to run another before it waits: it took input (also inside
  // a routine that followed the mouse) or has a keyboard click to release.
  bool RunPass();
  [[noreturn]] void RunLoop();

  HookId PushInputHook(InputHook hook);
  void RemoveInputHook(HookId id);  // e.g. when its frame closes

  // For routines that follow the mouse themselves: presents, waits for input (the test
  // session's hook supplies it), applies it and ends the program on the break keys and
  // interrupts, but runs no click areas and leaves a window close for the next full pass.
  // Other keys stay queued for the next full pass.
  void NestedWait();
  void SetNestedWaitHook(std::function<void()> hook) { nested_wait_hook_ = std::move(hook); }

  uint8_t Buttons() const;  // bit 0 left, bit 1 right; the mouse's and the keyboard's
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

  struct ShortcutKey {
    platform::Key key;
    char ch;
    Modifiers modifiers;
    Handler handler;
  };

  [[noreturn]] void Break();  // Ctrl-C, Ctrl-Break, a signal: the break routine, then the end
  void CheckInterrupts(bool nested);
  bool KeyboardButtonHeld() const;
  bool TakeKeyboardRelease();
  bool ShortcutKeyClick(const platform::KeyPress& key);
  bool CellStep(int dx, int dy);
  void HandleKey(const platform::KeyPress& key);
  bool RunKeyClick(const platform::KeyPress& press);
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
  platform::Key keyboard_button_key_ = platform::Key::None;  // the key that holds the button
  int keyboard_presses_[2] = {0, 0};
  bool press_swallowed_ = false;
  bool nested_input_taken_ = false;  // input a routine that follows the mouse took this pass

  Handler close_handler_ = nullptr;
  bool close_pending_ = false;
  void (*break_routine_)() = nullptr;
  int (*pass_end_routine_)() = nullptr;
  int wait_limit_ms_ = -1;  // what the pass-end routine last answered
  std::vector<ShortcutKey> shortcut_keys_;
  // The area whose press is captured (SetClickAreaCapture), until the button is seen up.
  Frame* captured_frame_ = nullptr;
  ClickArea* captured_area_ = nullptr;
  std::function<void()> nested_wait_hook_;
};

}  // namespace toolkit
