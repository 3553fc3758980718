// The X11 host's input: X events to the program's input events, keys through xkbcommon.
#include "platform/x11_host.h"

namespace platform {

// Turns X events into the program's InputEvents and keeps the window's size, root position and
// exposed state up to date. Translate switches on the event type: window events change those
// fields and may redraw, while pointer and key events pass through PushPointer, TranslateKey or
// TranslateKeyUp to Push. Pointer positions become picture pixels by the offset and scale that
// Place() returns.
void X11Host::PushPointer(InputKind kind, int window_x, int window_y, int button) {
  const Placement p = Place();
  InputEvent e;
  e.kind = kind;
  // Points outside the picture land on its nearest edge pixel instead of being dropped. With left
  // 20, scale 2 and a 640-pixel screen, window x 25 gives 2, x 10 gives 0, and x 1400 gives 690,
  // clamped to 639.
  e.x = window_x < p.left ? 0 : std::clamp((window_x - p.left) / p.scale_x, 0, screen_w_ - 1);
  e.y = window_y < p.top ? 0 : std::clamp((window_y - p.top) / p.scale_y, 0, screen_h_ - 1);
  e.button = button;
  Push(e);
}

void X11Host::Translate(xcb_generic_event_t* event) {
  // The top bit marks an event sent by another client with SendEvent; masked off, sent and real
  // events take the same case.
  switch (event->response_type & 0x7F) {
    case XCB_EXPOSE: {
      const auto* e = reinterpret_cast<xcb_expose_event_t*>(event);
      if (!exposed_) HostTrace("window", window_w_, window_h_);
      exposed_ = true;
      if (DrawnSince(*event)) break;
      // One exposed rectangle can be repaired alone only while the picture sits where it was last
      // shown; otherwise the rest of the window would be stale.
      if (Place() == shown_) {
        ShowWindowArea(e->x, e->y, e->width, e->height);
      } else {
        ShowWholeWindow();
      }
      if (e->count == 0) TraceDrawn();
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
      if (e->window != window_) break;
      const bool synthetic = (event->response_type & 0x80) != 0;
      // A sent event, or one for a window directly under the root, gives root coordinates. Inside
      // a window manager's frame a real event gives the offset within that frame, such as 4,24, so
      // the position is marked unknown instead of stored.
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
      break;
    case XCB_MOTION_NOTIFY: {
      const auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(event);
      PushPointer(InputKind::PointerMove, e->event_x, e->event_y, 0);
      break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      const auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
      // X counts buttons from 1: left 1 becomes 0, right 3 becomes 1; the middle button and the
      // wheel (2, 4, 5) give -1 and are dropped.
      const int button = e->detail == 1 ? 0 : e->detail == 3 ? 1 : -1;
      if (button < 0) break;
      const bool down = (event->response_type & 0x7F) == XCB_BUTTON_PRESS;
      PushPointer(down ? InputKind::ButtonDown : InputKind::ButtonUp, e->event_x, e->event_y,
                  button);
      break;
    }
    case XCB_KEY_PRESS:
      TranslateKey(*reinterpret_cast<xcb_key_press_event_t*>(event));
      break;
    case XCB_KEY_RELEASE:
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
    case XCB_MAPPING_NOTIFY:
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
  xkb_keysym_t sym = XKB_KEY_NoSymbol;
  std::string text;
  if (xkb_state_ != nullptr) {
    // Caps Lock and Num Lock count as locked modifiers, the rest as held: state 0x11 (Shift with
    // Num Lock) splits into 0x10 locked and 0x01 held. Bits 13 and 14 carry the layout. Each press
    // sets the xkb state anew from the event.
    const uint32_t locked = state & (XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
    xkb_state_update_mask(xkb_state_, state & ~locked, 0, locked, 0, 0, (state >> 13) & 3);
    sym = xkb_state_key_get_one_sym(xkb_state_, key.detail);
    char utf8[64] = {};
    if (xkb_state_key_get_utf8(xkb_state_, key.detail, utf8, sizeof utf8) > 0) text = utf8;
  }

  // Tested before the switch so that Alt+Enter does not reach the program as a key press; its
  // release still does, as KeyUp.
  if (alt && (sym == XKB_KEY_Return || sym == XKB_KEY_KP_Enter)) {
    ToggleFullScreen();
    return;
  }

  Key k = Key::None;
  char ch = 0;
  switch (sym) {
    case XKB_KEY_Escape:
      k = Key::Escape;
      break;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      k = Key::Enter;
      break;
    case XKB_KEY_BackSpace:
      k = Key::Backspace;
      break;
    case XKB_KEY_Tab:
    // Shift+Tab arrives under this symbol of its own; the shift flag tells the two apart
    // afterwards.
    case XKB_KEY_ISO_Left_Tab:
      k = Key::Tab;
      break;
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete:
      k = Key::Delete;
      break;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home:
      k = Key::Home;
      break;
    case XKB_KEY_End:
    case XKB_KEY_KP_End:
      k = Key::End;
      break;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left:
      k = Key::Left;
      break;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right:
      k = Key::Right;
      break;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up:
      k = Key::Up;
      break;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down:
      k = Key::Down;
      break;
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior:
      k = Key::PageUp;
      break;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next:
      k = Key::PageDown;
      break;
    case XKB_KEY_space:
      k = Key::Space;
      break;
    case XKB_KEY_Pause:
    case XKB_KEY_Break:
    case XKB_KEY_Cancel:
      // Ctrl+Break: X reports the Pause key (or Break) with Ctrl held.
      if (ctrl) k = Key::Break;
      break;
    default:
      // Symbols 0x21 to 0x7E equal their ASCII codes. Letters are folded to lower case, so
      // Ctrl+Shift+A gives 'a' with shift set.
      if ((alt || ctrl) && sym >= 0x21 && sym <= 0x7E) {
        k = Key::Char;
        ch = static_cast<char>(sym >= 'A' && sym <= 'Z' ? sym - 'A' + 'a' : sym);
      }
      break;
  }
  if (k == Key::None) {
    // Printable keys without Alt or Ctrl arrive as text (the keypad's digits with Num Lock on).
    const bool control_text = !text.empty() && static_cast<unsigned char>(text[0]) < 0x20;
    if (!alt && !ctrl && !text.empty() && !control_text && text != " " && text != "\x7f") {
      InputEvent e;
      e.kind = InputKind::Text;
      e.text = text;
      Push(e);
    }
    return;
  }
  InputEvent e;
  e.kind = InputKind::Key;
  e.key = k;
  e.ch = ch;
  e.alt = alt;
  e.ctrl = ctrl;
  e.shift = shift;
  Push(e);
}

// Space and Enter can be held as the keyboard pointer's button, and Shift with the arrows.
void X11Host::TranslateKeyUp(const xcb_key_release_event_t& key) {
  if (xkb_state_ == nullptr) return;
  InputEvent e;
  e.kind = InputKind::KeyUp;
  // The symbol is looked up in the state the last key press left; a release does not update it.
  switch (xkb_state_key_get_one_sym(xkb_state_, key.detail)) {
    case XKB_KEY_space:
      e.key = Key::Space;
      break;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      e.key = Key::Enter;
      break;
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
      e.key = Key::Shift;
      break;
    default:
      return;
  }
  Push(e);
}

}  // namespace platform
