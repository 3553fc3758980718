// The X11 host's input: X events to the program's input events, keys by the core protocol's
// keyboard and modifier mappings.
#include <poll.h>

#include "platform/hosts/x11_host.h"

namespace platform {

namespace {

uint8_t Type(const xcb_generic_event_t* e) {
  return e->response_type & 0x7F;
}

// A held key repeats as a release and a press at the same moment (the server stamps them a
// millisecond apart at times); only the press is kept, so a held Space (the keyboard pointer's
// button) stays held.
bool IsRepeatRelease(const xcb_generic_event_t* e, const xcb_generic_event_t* next) {
  if (next == nullptr || Type(e) != XCB_KEY_RELEASE || Type(next) != XCB_KEY_PRESS) return false;
  const auto* up = reinterpret_cast<const xcb_key_release_event_t*>(e);
  const auto* down = reinterpret_cast<const xcb_key_press_event_t*>(next);
  return up->detail == down->detail && static_cast<uint32_t>(down->time - up->time) <= 1;
}

// Only where the pointer ends matters of moves that follow one another: the machine takes them
// all before the pass looks, and a button change between them keeps its own position.
bool IsPassedMove(const xcb_generic_event_t* e, const xcb_generic_event_t* next) {
  return next != nullptr && Type(e) == XCB_MOTION_NOTIFY && Type(next) == XCB_MOTION_NOTIFY;
}

}  // namespace

// Everything xcb has read, and what the connection holds if the wait found it readable: one read
// for a burst of events instead of one per event and one more to find none.
void X11Host::TakeEvents() {
  while (!held_events_.empty()) {
    xcb_generic_event_t* held = held_events_.front();
    held_events_.pop_front();
    Translate(held);
    std::free(held);
  }
  xcb_generic_event_t* e = xcb_poll_for_queued_event(conn_);
  if (e == nullptr && std::exchange(readable_, false)) e = xcb_poll_for_event(conn_);
  while (e != nullptr) {
    xcb_generic_event_t* next = xcb_poll_for_queued_event(conn_);
    if (next == nullptr && Type(e) == XCB_KEY_RELEASE && !detectable_repeat_) {
      next = EventAfterRelease(*reinterpret_cast<xcb_key_release_event_t*>(e));
    }
    if (!IsRepeatRelease(e, next) && !IsPassedMove(e, next)) Translate(e);
    std::free(e);
    e = next;
  }
  xcb_flush(conn_);
}

// Without detectable auto-repeat, a repeat's press follows its release at once but may come in a
// read of its own: the release of a key the program sees let go waits a moment for it, so that a
// held Space stays held.
xcb_generic_event_t* X11Host::EventAfterRelease(const xcb_key_release_event_t& up) {
  xcb_generic_event_t* next = xcb_poll_for_event(conn_);
  if (next != nullptr || HeldKeyOf(up) == Key::None) return next;
  pollfd connection = {xcb_get_file_descriptor(conn_), POLLIN, 0};
  if (poll(&connection, 1, kRepeatWaitMs) > 0) next = xcb_poll_for_event(conn_);
  return next;
}

X11Host::KeymapRequest X11Host::RequestKeymap() {
  const xcb_setup_t* setup = xcb_get_setup(conn_);
  const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  KeymapRequest request = {xcb_get_keyboard_mapping(conn_, setup->min_keycode, count),
                           xcb_get_modifier_mapping(conn_)};
  RequestXkb(request);
  return request;
}

void X11Host::TakeKeymap(const KeymapRequest& request) {
  xcb_get_keyboard_mapping_reply_t* keys =
      xcb_get_keyboard_mapping_reply(conn_, request.keysyms, nullptr);
  xcb_get_modifier_mapping_reply_t* mods =
      xcb_get_modifier_mapping_reply(conn_, request.modifiers, nullptr);
  if (keys != nullptr) {
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keys);
    keymap_.SetKeysyms(
        xcb_get_setup(conn_)->min_keycode, keys->keysyms_per_keycode,
        std::vector<uint32_t>(syms, syms + xcb_get_keyboard_mapping_keysyms_length(keys)));
  }
  if (mods != nullptr) {
    keymap_.SetModifiers(xcb_get_modifier_mapping_keycodes(mods), mods->keycodes_per_modifier);
  }
  std::free(keys);
  std::free(mods);
  TakeXkb(request);
}

void X11Host::PushPointer(InputKind kind, int window_x, int window_y, int button,
                          uint32_t time_ms) {
  pointer_x_ = window_x;
  pointer_y_ = window_y;
  if (kind == InputKind::ButtonDown) buttons_down_ |= static_cast<uint8_t>(1 << button);
  if (kind == InputKind::ButtonUp) buttons_down_ &= static_cast<uint8_t>(~(1 << button));
  const Placement p = Place();
  InputEvent e;
  e.kind = kind;
  e.x = window_x < p.left ? 0 : std::clamp((window_x - p.left) / p.scale_x, 0, screen_w_ - 1);
  e.y = window_y < p.top ? 0 : std::clamp((window_y - p.top) / p.scale_y, 0, screen_h_ - 1);
  e.button = button;
  e.time_ms = time_ms;
  Push(e);
}

void X11Host::Translate(xcb_generic_event_t* event) {
  if (IsKeymapNote(*event)) {
    TakeKeymap(RequestKeymap());  // another layout
    return;
  }
  switch (event->response_type & 0x7F) {
    case XCB_EXPOSE: {
      const auto* e = reinterpret_cast<xcb_expose_event_t*>(event);
      if (!exposed_) HostTrace("window", window_w_, window_h_);
      exposed_ = true;
      if (DrawnSince(*event)) break;
      if (Place() == shown_) {
        ShowWindowArea(e->x, e->y, e->width, e->height);
      } else {
        ShowWholeWindow();
      }
      TraceDrawn();
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
      if (e->window != window_) break;
      const bool synthetic = (event->response_type & 0x80) != 0;
      if (synthetic || !reparented_) {
        root_x_ = e->x;
        root_y_ = e->y;
        root_position_known_ = true;
      } else {
        root_position_known_ = false;
      }
      if (e->width != window_w_ || e->height != window_h_) {
        window_w_ = e->width;
        window_h_ = e->height;
        // Where the picture moves, the window is drawn afresh (no upload); where it stays, the
        // server exposes what the resize did not keep, and that is drawn.
        if (exposed_ && !(Place() == shown_)) {
          ShowWholeWindow();
          TraceDrawn();
        }
      }
      break;
    }
    case XCB_REPARENT_NOTIFY: {
      const auto* e = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
      reparented_ = e->parent != screen_->root;
      root_position_known_ = !reparented_;
      KeepPictureOnResize(reparented_);
      break;
    }
    case XCB_MAP_NOTIFY:
      mapped_ = true;
      ReleaseWhatIsNotHeld();  // a button let go while the window was unmapped
      break;
    case XCB_FOCUS_IN:
      ReleaseWhatIsNotHeld();
      break;
    case XCB_FOCUS_OUT:
      // The keyboard went elsewhere, and with it the releases of the keys held.
      if (reinterpret_cast<xcb_focus_out_event_t*>(event)->detail != XCB_NOTIFY_DETAIL_INFERIOR) {
        ReleaseKeys();
      }
      break;
    case XCB_MOTION_NOTIFY: {
      const auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(event);
      PushPointer(InputKind::PointerMove, e->event_x, e->event_y, 0);
      break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      const auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
      const int button = e->detail == 1 ? 0 : e->detail == 3 ? 1 : -1;
      if (button < 0) break;
      const bool down = (event->response_type & 0x7F) == XCB_BUTTON_PRESS;
      PushPointer(down ? InputKind::ButtonDown : InputKind::ButtonUp, e->event_x, e->event_y,
                  button, e->time);
      break;
    }
    case XCB_KEY_PRESS: {
      const auto& press = *reinterpret_cast<xcb_key_press_event_t*>(event);
      const bool repeat = TakeKeyPress(press);
      const size_t before = queue_.size();
      TranslateKey(press);
      for (size_t i = before; i < queue_.size(); ++i) queue_[i].repeat = repeat;
      break;
    }
    case XCB_KEY_RELEASE:
      TakeKeyRelease(*reinterpret_cast<xcb_key_release_event_t*>(event));
      TranslateKeyUp(*reinterpret_cast<xcb_key_release_event_t*>(event));
      break;
    case XCB_CLIENT_MESSAGE: {
      const auto* e = reinterpret_cast<xcb_client_message_event_t*>(event);
      if (e->type == wm_protocols_ && e->data.data32[0] == wm_delete_) {
        InputEvent close;
        close.kind = InputKind::CloseRequested;
        Push(close);
      }
      break;
    }
    case XCB_SELECTION_REQUEST:
      AnswerSelectionRequest(*reinterpret_cast<xcb_selection_request_event_t*>(event));
      break;
    case XCB_SELECTION_CLEAR:
      clipboard_owned_ = false;  // another program copied
      break;
    case XCB_MAPPING_NOTIFY:
      // Another layout, or a tool that lends itself a keycode for a character to type.
      if (reinterpret_cast<xcb_mapping_notify_event_t*>(event)->request != XCB_MAPPING_POINTER) {
        TakeKeymap(RequestKeymap());
      }
      break;
    default:
      break;
  }
}

void X11Host::TranslateKey(const xcb_key_press_event_t& key) {
  HostTrace("key");
  // Core modifier bits: Shift 1, Lock 2, Control 4, Mod1 (Alt) 8, Mod2 (Num Lock) 16.
  const uint16_t state = key.state;
  const bool shift = (state & XCB_MOD_MASK_SHIFT) != 0;
  const bool ctrl = (state & XCB_MOD_MASK_CONTROL) != 0;
  const bool alt = (state & XCB_MOD_MASK_1) != 0;
  const uint32_t sym = KeysymOf(key.detail, state);
  if (x11_keys::IsDeadKey(sym)) {
    dead_key_ = sym;  // the accent waits for its letter
    return;
  }
  if (dead_key_ != 0 && !x11_keys::IsModifierKey(sym)) {
    // The key after an accent: with a letter the accented letter, with Space the accent itself,
    // with another character nothing (as an input method does); any other key works as ever.
    const uint32_t dead = std::exchange(dead_key_, 0);
    const uint32_t typed = x11_keys::KeysymToUnicode(sym);
    if (!alt && !ctrl && typed != 0) {
      const uint32_t composed =
          typed == ' ' ? x11_keys::DeadKeyAlone(dead) : x11_keys::ComposeDeadKey(dead, typed);
      if (composed != 0) {
        InputEvent e;
        e.kind = InputKind::Text;
        e.text = x11_keys::Utf8(composed);
        Push(e);
      }
      return;
    }
  }
  if (alt && (sym == x11_keys::kReturn || sym == x11_keys::kKpEnter)) {
    ToggleFullScreen();
    return;
  }

  Key k = Key::None;
  char ch = 0;
  switch (sym) {
    case x11_keys::kEscape:
      k = Key::Escape;
      break;
    case x11_keys::kReturn:
    case x11_keys::kKpEnter:
      k = Key::Enter;
      break;
    case x11_keys::kBackSpace:
      k = Key::Backspace;
      break;
    case x11_keys::kTab:
    case x11_keys::kIsoLeftTab:
      k = Key::Tab;
      break;
    case x11_keys::kDelete:
    case x11_keys::kKpDelete:
      k = Key::Delete;
      break;
    case x11_keys::kInsert:
    case x11_keys::kKpInsert:
      k = Key::Insert;
      break;
    case x11_keys::kF1:
      k = Key::F1;
      break;
    case x11_keys::kHome:
    case x11_keys::kKpHome:
      k = Key::Home;
      break;
    case x11_keys::kEnd:
    case x11_keys::kKpEnd:
      k = Key::End;
      break;
    case x11_keys::kLeft:
    case x11_keys::kKpLeft:
      k = Key::Left;
      break;
    case x11_keys::kRight:
    case x11_keys::kKpRight:
      k = Key::Right;
      break;
    case x11_keys::kUp:
    case x11_keys::kKpUp:
      k = Key::Up;
      break;
    case x11_keys::kDown:
    case x11_keys::kKpDown:
      k = Key::Down;
      break;
    case x11_keys::kPrior:
    case x11_keys::kKpPrior:
      k = Key::PageUp;
      break;
    case x11_keys::kNext:
    case x11_keys::kKpNext:
      k = Key::PageDown;
      break;
    case x11_keys::kSpace:
      k = Key::Space;
      break;
    case x11_keys::kPause:
    case x11_keys::kBreak:
    case x11_keys::kCancel:
      // Ctrl+Break: X reports the Pause key (or Break) with Ctrl held.
      if (ctrl) k = Key::Break;
      break;
    default:
      ch = ComboChar(sym, alt, ctrl);
      if (ch != 0) k = Key::Char;
      break;
  }
  if (k == Key::None) {
    // Printable keys without Alt or Ctrl arrive as text (the keypad's digits with Num Lock on).
    const uint32_t typed = x11_keys::KeysymToUnicode(sym);
    if (!alt && !ctrl && typed != 0 && typed != ' ') {
      InputEvent e;
      e.kind = InputKind::Text;
      e.text = x11_keys::Utf8(typed);
      Push(e);
    }
    return;
  }
  Push(KeyEvent(k, ch, alt, ctrl, shift));
}

// Space and Enter can be held as the keyboard pointer's button, and Shift with the arrows: the
// keys whose letting go the program sees.
Key X11Host::HeldKeyOf(const xcb_key_release_event_t& key) const {
  switch (KeysymOf(key.detail, key.state)) {
    case x11_keys::kSpace:
      return Key::Space;
    case x11_keys::kReturn:
    case x11_keys::kKpEnter:
      return Key::Enter;
    case x11_keys::kShiftL:
    case x11_keys::kShiftR:
      return Key::Shift;
    default:
      return Key::None;
  }
}

void X11Host::TranslateKeyUp(const xcb_key_release_event_t& key) {
  InputEvent e;
  e.kind = InputKind::KeyUp;
  e.key = HeldKeyOf(key);
  if (e.key != Key::None) Push(e);
}

}  // namespace platform
