// The event pass and the routines that follow the mouse by themselves.
//
// A pass: pump the host's input (the machine stops after each button change, so every pass
// sees every press and release), act on the break keys, interrupts and the window's close
// button (which waits while a file dialog stands), give each key to the input hooks, then the
// key clicks, then the program's shortcut keys (unless a pull-down or a dialog stands), then the
// keyboard pointer; give the mouse to the input hooks, then start a right-button drag of the
// movable frame under the pointer, a resize, or run the newest click area there; present.
//
// A press that closed a frame (a double click that confirmed a dialog, a click beside a
// pull-down) is held back from all of that until its release, so the held button never lands
// on what lay beneath. The loop waits only after a pass that took no input, counting the input
// that routines following the mouse took inside the pass (a slide across buttons).
#include "toolkit/private/event_pass.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace toolkit {

namespace {
constexpr int kPointerStepPx = 4, kPointerBigStepPx = 20;
}  // namespace

void EventPass::Break() {
  if (void (*routine)() = std::exchange(break_routine_, nullptr)) routine();
  end_.Exit();
}

void EventPass::CheckInterrupts(bool nested) {
  if (machine_.TakeInterrupt()) Break();
  if (machine_.TakeCloseRequest()) close_pending_ = true;
  // The close handler (the editor's Exit command) may open boxes: it waits for a full pass, not
  // the middle of a button press, and for a standing file dialog to close, since nothing beneath
  // it may act.
  if (!close_pending_ || nested || frames_.FreezeStands()) return;
  close_pending_ = false;
  if (close_handler_) {
    close_handler_(nullptr, nullptr);
  } else {
    end_.Exit();
  }
}

bool EventPass::KeyboardButtonHeld() const {
  return keyboard_button_key_ != platform::Key::None && machine_.KeyHeld(keyboard_button_key_);
}

// A Space or Enter is a click: the button is down for one pass at least and for as long as the
// key is held, and goes up again at the next pass or wait after that.
bool EventPass::TakeKeyboardRelease() {
  if (!keyboard_release_pending_ || KeyboardButtonHeld()) return false;
  keyboard_buttons_ &= ~1;
  keyboard_release_pending_ = false;
  keyboard_button_key_ = platform::Key::None;
  return true;
}

void EventPass::FrameClosing() {
  if (Buttons() & 1) press_swallowed_ = true;
}

bool EventPass::RunPass() {
  nested_input_taken_ = false;
  bool took = TakeKeyboardRelease();
  took |= machine_.Pump();
  CheckInterrupts(false);
  while (machine_.KeyWaiting()) {
    took = true;
    HandleKey(machine_.ReadKey());
  }
  DispatchMouse();
  previous_buttons_ = Buttons();
  if (close_pending_) CheckInterrupts(false);  // a close that came during a press
  compositor_.Present();
  // After the present, so that what the pass changed is on the screen first; what the routine
  // draws (a box) is presented at once, since the loop may wait next.
  if (pass_end_routine_) {
    wait_limit_ms_ = pass_end_routine_();
    compositor_.Present();
  }
  return took || nested_input_taken_ || (keyboard_release_pending_ && !KeyboardButtonHeld());
}

void EventPass::RunLoop() {
  for (;;) {
    // A pass that took input may have left more behind (the machine stops at button changes),
    // and input a button press took inside the pass is still to be acted on (the pointer now on
    // another button), so only an idle pass waits. Input, a window close and the signals all
    // wake the host's wait; only the pass-end routine may want a pass after some time.
    if (!RunPass()) machine_.host().WaitForInput(wait_limit_ms_);
  }
}

void EventPass::HandleKey(const platform::KeyPress& key) {
  if (key.IsBreak()) Break();
  if (AskHooks(&InputHook::key, key)) return;
  if (RunKeyClick(key)) return;
  if (ShortcutKeyClick(key)) return;
  KeyboardPointerKey(key);
}

namespace {

// A typed character keeps its letter case; a letter with Ctrl comes lower-case anyway.
char ShortcutChar(platform::Key key, char ch, Modifiers modifiers) {
  if (key == platform::Key::Char && modifiers == Modifiers::None) return ch;
  return static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
}

}  // namespace

void EventPass::AddShortcutKey(platform::Key key, char ch, Modifiers modifiers, Handler handler) {
  RemoveShortcutKey(key, ch, modifiers);
  shortcut_keys_.push_back(ShortcutKey{key, ShortcutChar(key, ch, modifiers), modifiers, handler});
}

void EventPass::RemoveShortcutKey(platform::Key key, char ch, Modifiers modifiers) {
  const char c = ShortcutChar(key, ch, modifiers);
  std::erase_if(shortcut_keys_, [&](const ShortcutKey& s) {
    return s.key == key && s.modifiers == modifiers && (key != platform::Key::Char || s.ch == c);
  });
}

bool EventPass::ShortcutKeyClick(const platform::KeyPress& key) {
  if (key.alt || frames_.PopupStands()) return false;
  platform::Key k = key.key;
  char ch = 0;
  Modifiers modifiers = Modifiers::None;
  if (k == platform::Key::None) {
    // One typed character is a key of its own, as it was typed.
    if (key.text.size() != 1) return false;
    k = platform::Key::Char;
    ch = key.text[0];
  } else {
    modifiers = key.ctrl    ? (key.shift ? Modifiers::CtrlShift : Modifiers::Ctrl)
                : key.shift ? Modifiers::Shift
                            : Modifiers::None;
    ch = ShortcutChar(k, key.ch, modifiers);
  }
  for (const ShortcutKey& s : shortcut_keys_) {
    if (s.key != k || s.modifiers != modifiers || (k == platform::Key::Char && s.ch != ch))
      continue;
    const Handler handler = s.handler;  // the handler may change the list
    if (handler) handler(nullptr, nullptr);
    return true;
  }
  return false;
}

// The newest key click bound to the key, unless its frame is frozen. A letter typed without Alt
// or Ctrl comes as text: one letter alone counts as that letter's key.
bool EventPass::RunKeyClick(const platform::KeyPress& press) {
  platform::KeyPress key = press;
  if (key.key == platform::Key::None && key.text.size() == 1 &&
      std::isalpha(static_cast<unsigned char>(key.text[0]))) {
    key.key = platform::Key::Char;
    key.ch = key.text[0];
  }
  if (key.key == platform::Key::None) return false;
  const auto& clicks = frames_.key_clicks();
  for (auto it = clicks.rbegin(); it != clicks.rend(); ++it) {
    if (it->key != key.key) continue;
    if (key.key == platform::Key::Char && std::tolower(static_cast<unsigned char>(it->ch)) !=
                                              std::tolower(static_cast<unsigned char>(key.ch))) {
      continue;
    }
    if (it->frame && it->frame->frozen) continue;
    const KeyClick click = *it;  // the handler may change the list
    if (click.handler) {
      click.handler(click.frame, click.area);
    } else if (click.frame && click.frame->on_key_click) {
      auto on_key = click.frame->on_key_click;
      on_key(key.key, key.ch);
    }
    return true;
  }
  return false;
}

// Newest first, until one consumes the input. A hook may push or remove hooks (a menu entry
// that opens a dialog), so each one is looked up again before it is asked, and the function is
// copied, since asking may remove it.
template <class Input>
bool EventPass::AskHooks(std::function<bool(const Input&)> InputHook::*which, const Input& input) {
  // Most passes have no hook for this input (no menu or dialog open): nothing to copy then.
  if (std::none_of(hooks_.begin(), hooks_.end(),
                   [which](const HookEntry& e) { return static_cast<bool>(e.hook.*which); })) {
    return false;
  }
  std::vector<HookId> ids;
  for (auto it = hooks_.rbegin(); it != hooks_.rend(); ++it) ids.push_back(it->id);
  for (HookId id : ids) {
    auto found =
        std::find_if(hooks_.begin(), hooks_.end(), [id](const HookEntry& e) { return e.id == id; });
    if (found == hooks_.end() || !(found->hook.*which)) continue;
    auto hook = found->hook.*which;
    if (hook(input)) return true;
  }
  return false;
}

// Over a grid of cells an arrow goes to the centre of the next cell, if it lies in the area.
bool EventPass::CellStep(int dx, int dy) {
  const int x = machine_.pointer_x(), y = machine_.pointer_y();
  Frame* top = frames_.FrameAt(x, y);
  if (!top || top->frozen) return false;
  const int rx = x - top->rect.x1, ry = y - top->rect.y1;
  for (auto it = top->areas.rbegin(); it != top->areas.rend(); ++it) {
    const ClickArea& area = **it;
    if (!area.enabled || !area.rect.Contains(rx, ry)) continue;
    const int pitch = area.cell_pitch_px;
    if (pitch == 0) return false;
    const int column = (rx - area.rect.x1) / pitch + dx, row = (ry - area.rect.y1) / pitch + dy;
    const int cx = area.rect.x1 + column * pitch + pitch / 2;
    const int cy = area.rect.y1 + row * pitch + pitch / 2;
    if (column < 0 || row < 0 || !area.rect.Contains(cx, cy)) return false;
    compositor_.MovePointer(top->rect.x1 + cx, top->rect.y1 + cy);
    return true;
  }
  return false;
}

// With Shift over a grid of cells the left button is held through the move until Shift is let
// go, so that a run of cells is one stroke.
bool EventPass::KeyboardPointerKey(const platform::KeyPress& key) {
  const int step = key.shift ? kPointerBigStepPx : kPointerStepPx;
  int dx = 0, dy = 0;
  switch (key.key) {
    case platform::Key::Left:
      dx = -step;
      break;
    case platform::Key::Right:
      dx = step;
      break;
    case platform::Key::Up:
      dy = -step;
      break;
    case platform::Key::Down:
      dy = step;
      break;
    case platform::Key::Space:
    case platform::Key::Enter:
      // The key's repeats while it is held add nothing to the press it holds.
      if ((keyboard_buttons_ & 1) && keyboard_button_key_ == key.key && KeyboardButtonHeld())
        return true;
      keyboard_buttons_ |= 1;
      ++keyboard_presses_[0];
      keyboard_release_pending_ = true;
      keyboard_button_key_ = key.key;
      return true;
    default:
      return false;
  }
  if (CellStep(dx / step, dy / step)) {
    if (key.shift && !(keyboard_buttons_ & 1)) {
      keyboard_buttons_ |= 1;
      ++keyboard_presses_[0];
      keyboard_release_pending_ = true;
      keyboard_button_key_ = platform::Key::Shift;
    }
    return true;
  }
  compositor_.MovePointer(machine_.pointer_x() + dx, machine_.pointer_y() + dy);
  return true;
}

void EventPass::DispatchMouse() {
  MouseState mouse{machine_.pointer_x(), machine_.pointer_y(), Buttons(), previous_buttons_};
  if (press_swallowed_) {
    // Its release is held back too: nothing saw the press go down.
    if (!(mouse.buttons & 1)) press_swallowed_ = false;
    return;
  }
  if (AskHooks(&InputHook::mouse, mouse)) return;
  if (captured_area_) {
    ClickArea* area = std::exchange(captured_area_, nullptr);
    Frame* frame = captured_frame_;
    if (frames_.HasArea(frame, area) && !frame->frozen) {
      if (mouse.buttons & 1) captured_area_ = area;  // the pass that sees it up is the last
      if (area->handler) area->handler(frame, area);
      return;
    }
  }
  Frame* top = frames_.FrameAt(mouse.x, mouse.y);
  if (!top || top->frozen) return;
  if (mouse.RightWentDown() && !(mouse.buttons & 1) && top->movable) {
    DragFrame(*top);
    return;
  }
  if (mouse.LeftWentDown() && top->window && top->window->resize_handle &&
      Windows::ResizeHandleRect(*top).Contains(mouse.x, mouse.y)) {
    ResizeWindow(*top->window);
    return;
  }
  const int rx = mouse.x - top->rect.x1, ry = mouse.y - top->rect.y1;
  for (auto it = top->areas.rbegin(); it != top->areas.rend(); ++it) {
    ClickArea& area = **it;
    if (!area.enabled || !area.rect.Contains(rx, ry)) continue;
    if (area.capture && mouse.LeftWentDown()) {
      captured_frame_ = top;
      captured_area_ = &area;
    }
    if ((area.hover == Hover::On || (mouse.buttons & 1)) && area.handler) {
      area.handler(top, &area);
    }
    return;  // the newest area under the pointer wins, whether it ran or not
  }
}

void EventPass::NestedWait() {
  compositor_.Present();
  if (TakeKeyboardRelease()) return;
  if (machine_.Pump()) {
    nested_input_taken_ = true;
  } else {
    if (nested_wait_hook_) {
      nested_wait_hook_();
    } else {
      machine_.host().WaitForInput(-1);
    }
    if (machine_.Pump()) nested_input_taken_ = true;
  }
  CheckInterrupts(true);
  // Keys wait for the next full pass, except the ones that end the program or drive the pointer.
  std::vector<platform::KeyPress> kept;
  while (machine_.KeyWaiting()) {
    platform::KeyPress key = machine_.ReadKey();
    if (key.IsBreak()) Break();
    if (key.text.empty() && KeyboardPointerKey(key)) continue;
    kept.push_back(key);
  }
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) machine_.PushBackKey(*it);
}

// Under /NOMOUSE the machine's mouse buttons stay up.
uint8_t EventPass::Buttons() const {
  return static_cast<uint8_t>(machine_.buttons() | keyboard_buttons_);
}

int EventPass::ReadButtonPresses(int button, int& press_count) {
  const int b = button == 1 ? 1 : 0;
  press_count = machine_.TakePressCount(b) + std::exchange(keyboard_presses_[b], 0);
  return Buttons();
}

HookId EventPass::PushInputHook(InputHook hook) {
  const HookId id = next_hook_id_++;
  hooks_.push_back(HookEntry{id, std::move(hook)});
  return id;
}

void EventPass::RemoveInputHook(HookId id) {
  std::erase_if(hooks_, [id](const HookEntry& e) { return e.id == id; });
}

// ---- Routines that follow the mouse ---------------------------------------------------------

void EventPass::DragFrame(Frame& frame) {
  const int offset_x = machine_.pointer_x() - frame.rect.x1;
  const int offset_y = machine_.pointer_y() - frame.rect.y1;
  Frame* dragged = &frame;
  while (Buttons() & 2) {
    NestedWait();
    if (!frames_.IsOpen(dragged)) return;
    int x = machine_.pointer_x() - offset_x, y = machine_.pointer_y() - offset_y;
    // Keep the frame on the screen where it fits, as the placement rule does.
    x = std::max(0, std::min(x, screen_.LastX() - (dragged->width() - 1)));
    y = std::max(0, std::min(y, screen_.LastY() - (dragged->height() - 1)));
    if (x != dragged->rect.x1 || y != dragged->rect.y1) frames_.MoveTo(*dragged, x, y);
  }
  ButtonsSeen();
}

void EventPass::ResizeWindow(Window& window) {
  // The far corner follows the pointer, live, never below the minimum size nor past the screen;
  // each new size is displayed afresh, so the draw routine repaints the contents.
  Frame* frame = window.frame;
  const int grab_dx = frame->rect.x2 - machine_.pointer_x();
  const int grab_dy = frame->rect.y2 - machine_.pointer_y();
  while (Buttons() & 1) {
    NestedWait();
    if (!frames_.IsOpen(frame) || window.frame != frame) return;
    windows_.ResizeTo(window, machine_.pointer_x() + grab_dx, machine_.pointer_y() + grab_dy);
  }
  ButtonsSeen();
}

int EventPass::TrackButton(ClickArea& area) {
  Frame* frame = area.frame;
  ClickArea* tracked = &area;
  painter_.Button(area, ButtonLook::Pressed);
  for (;;) {
    if (!frames_.HasArea(frame, tracked)) return 0;
    const Rect abs = FrameStack::ClickAreaRect(tracked);
    if (!abs.Contains(machine_.pointer_x(), machine_.pointer_y())) {
      painter_.Button(*tracked, ButtonLook::Raised);
      compositor_.Present();
      return 0;
    }
    if (!(Buttons() & 1)) {
      ButtonsSeen();
      compositor_.Present();
      return 1;
    }
    NestedWait();
  }
}

}  // namespace toolkit
