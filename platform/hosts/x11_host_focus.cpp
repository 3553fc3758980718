// The X11 host's keys and buttons across a focus change or an unmap: what the program was told is
// held is let go where the server can no longer tell the window that it was (the keyboard went
// to another window, the window was unmapped with a button down), and a key's autorepeat is told
// apart from a new press.
#include "platform/hosts/x11_host.h"

namespace platform {

namespace {
constexpr uint16_t kLeftButtonMask = 0x100, kRightButtonMask = 0x400;
}  // namespace

// A press of a key that was not let go (its repeat's release was passed over), or one that
// follows its release at once, is the key's autorepeat.
bool X11Host::TakeKeyPress(const xcb_key_press_event_t& press) {
  const bool repeat = keys_down_.test(press.detail) || (press.detail == last_release_.detail &&
                                                        press.time - last_release_.time <= 1);
  keys_down_.set(press.detail);
  return repeat;
}

void X11Host::TakeKeyRelease(const xcb_key_release_event_t& release) {
  keys_down_.reset(release.detail);
  last_release_ = {release.detail, release.time};
}

// Space, Enter or Shift held when the keyboard goes to another window: its release will go there.
void X11Host::ReleaseKeys() {
  for (int code = 0; code < static_cast<int>(keys_down_.size()); ++code) {
    if (keys_down_.test(static_cast<size_t>(code))) ReleaseKey(code);
  }
  keys_down_.reset();
}

void X11Host::ReleaseKey(int keycode) {
  keys_down_.reset(static_cast<size_t>(keycode));
  xcb_key_release_event_t up = {};
  up.detail = static_cast<xcb_keycode_t>(keycode);
  InputEvent e;
  e.kind = InputKind::KeyUp;
  e.key = HeldKeyOf(up);
  if (e.key != Key::None) Push(e);
}

// On focus and on map: the keys and buttons held as the server has them now; what the program
// holds and the server does not is let go, a button where the pointer was last seen, which ends
// a stroke as its release would have.
void X11Host::ReleaseWhatIsNotHeld() {
  const xcb_query_keymap_cookie_t keys = xcb_query_keymap(conn_);
  const xcb_query_pointer_cookie_t pointer = xcb_query_pointer(conn_, window_);
  xcb_query_keymap_reply_t* down = xcb_query_keymap_reply(conn_, keys, nullptr);
  xcb_query_pointer_reply_t* at = xcb_query_pointer_reply(conn_, pointer, nullptr);
  if (down != nullptr) {
    for (int code = 0; code < static_cast<int>(keys_down_.size()); ++code) {
      const bool held = (down->keys[code / 8] >> (code % 8)) & 1;
      if (keys_down_.test(static_cast<size_t>(code)) && !held) ReleaseKey(code);
    }
  }
  if (at != nullptr) {
    const uint16_t masks[2] = {kLeftButtonMask, kRightButtonMask};
    for (int button = 0; button < 2; ++button) {
      if ((buttons_down_ >> button & 1) && !(at->mask & masks[button])) {
        PushPointer(InputKind::ButtonUp, pointer_x_, pointer_y_, button);
      }
    }
  }
  std::free(down);
  std::free(at);
}

}  // namespace platform
