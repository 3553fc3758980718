// The event pass and the routines that follow the mouse by themselves.
//
// A pass: pump the host's input (the machine stops after each button change, so every pass
// sees every press and release), act on the break keys, interrupts and the window's close
// button, give each key to the input hooks, then the key clicks, then (under /NOMOUSE) the
// keyboard pointer; give the mouse to the input hooks, then start a right-button drag of the
// movable frame under the pointer, a resize, or run the newest click area there; present.
#include "toolkit/private/event_pass.h"

#include <algorithm>
#include <cctype>

namespace toolkit {

namespace {
constexpr int kPointerStepPx = 4, kPointerBigStepPx = 20;
}  // namespace

void EventPass::CheckInterrupts(bool nested) {
  if (machine_.TakeInterrupt()) end_.Exit();
  if (machine_.TakeCloseRequest()) close_pending_ = true;
  // The close handler (the editor's Exit command) may open boxes: it waits for a full pass, not
  // the middle of a button press.
  if (!close_pending_ || nested) return;
  close_pending_ = false;
  if (close_handler_) {
    close_handler_(nullptr, nullptr);
  } else {
    end_.Exit();
  }
}

// Under /NOMOUSE a Space or Enter is a click: the button goes up again at the next wait.
bool EventPass::TakeKeyboardRelease() {
  if (!keyboard_release_pending_) return false;
  keyboard_buttons_ &= ~1;
  keyboard_release_pending_ = false;
  return true;
}

bool EventPass::RunPass() {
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
  return took;
}

void EventPass::RunLoop() {
  for (;;) {
    // A pass that took input may have left more behind (the machine stops at button changes),
    // so only an idle pass waits. Nothing here changes with time alone: input, a window close
    // and the signals all wake the host's wait, so it needs no timeout.
    if (!RunPass() && !keyboard_release_pending_) machine_.host().WaitForInput(-1);
  }
}

void EventPass::HandleKey(const platform::KeyPress& key) {
  if (key.IsBreak()) end_.Exit();
  if (AskHooks(&InputHook::key, key)) return;
  if (RunKeyClick(key)) return;
  if (keyboard_pointer_) KeyboardPointerKey(key);
}

// The newest key click bound to the key, unless its frame is frozen.
bool EventPass::RunKeyClick(const platform::KeyPress& key) {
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
      keyboard_buttons_ |= 1;
      ++keyboard_presses_[0];
      keyboard_release_pending_ = true;
      return true;
    default:
      return false;
  }
  compositor_.MovePointer(machine_.pointer_x() + dx, machine_.pointer_y() + dy);
  return true;
}

void EventPass::DispatchMouse() {
  MouseState mouse{machine_.pointer_x(), machine_.pointer_y(), Buttons(), previous_buttons_};
  if (AskHooks(&InputHook::mouse, mouse)) return;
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
    if ((area.hover == Hover::On || (mouse.buttons & 1)) && area.handler) {
      area.handler(top, &area);
    }
    return;  // the newest area under the pointer wins, whether it ran or not
  }
}

void EventPass::NestedWait() {
  compositor_.Present();
  if (TakeKeyboardRelease()) return;
  if (!machine_.Pump()) {
    if (nested_wait_hook_) {
      nested_wait_hook_();
    } else {
      machine_.host().WaitForInput(-1);
    }
    machine_.Pump();
  }
  CheckInterrupts(true);
  // Keys wait for the next full pass, except the ones that end the program or, under /NOMOUSE,
  // drive the pointer.
  std::vector<platform::KeyPress> kept;
  while (machine_.KeyWaiting()) {
    platform::KeyPress key = machine_.ReadKey();
    if (key.IsBreak()) end_.Exit();
    if (keyboard_pointer_ && key.text.empty() && KeyboardPointerKey(key)) continue;
    kept.push_back(key);
  }
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) machine_.PushBackKey(*it);
}

uint8_t EventPass::Buttons() const {
  return keyboard_pointer_ ? keyboard_buttons_ : machine_.buttons();
}

int EventPass::ReadButtonPresses(int button, int& press_count) {
  const int b = button == 1 ? 1 : 0;
  if (keyboard_pointer_) {
    press_count = keyboard_presses_[b];
    keyboard_presses_[b] = 0;
  } else {
    press_count = machine_.TakePressCount(b);
  }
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
