// The SDL host's input: SDL's mouse, keyboard and window events to the program's input
// events, and Alt+Enter's full screen.
#include <cctype>

#include "platform/hosts/sdl_host.h"

namespace platform {

void SdlHost::PushPointer(InputKind kind, int window_x, int window_y, int button,
                          uint32_t time_ms) {
  pointer_x_ = window_x;
  pointer_y_ = window_y;
  if (kind == InputKind::ButtonDown) buttons_down_ |= static_cast<uint8_t>(1 << button);
  if (kind == InputKind::ButtonUp) buttons_down_ &= static_cast<uint8_t>(~(1 << button));
  const Placement p = Place();
  InputEvent e;
  e.kind = kind;
  e.x = std::clamp((window_x - p.left) / p.scale_x, 0, screen_w_ - 1);
  e.y = std::clamp((window_y - p.top) / p.scale_y, 0, screen_h_ - 1);
  // Left of or above the screen the division rounds towards zero; clamp catches the rest.
  if (window_x < p.left) e.x = 0;
  if (window_y < p.top) e.y = 0;
  e.button = button;
  e.time_ms = time_ms;
  Push(e);
}

void SdlHost::Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      PushPointer(InputKind::PointerMove, event.motion.x, event.motion.y, 0);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button = -1;
      if (event.button.button == SDL_BUTTON_LEFT) button = 0;
      if (event.button.button == SDL_BUTTON_RIGHT) button = 1;
      if (button < 0) break;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      const auto bit = static_cast<uint8_t>(1 << button);
      // SDL, still holding a button let go while the window was away, passes over its next
      // press: the release that ends it is the whole click.
      if (!down && (stale_buttons_ & bit) && !(buttons_down_ & bit)) {
        PushPointer(InputKind::ButtonDown, event.button.x, event.button.y, button,
                    event.button.timestamp);
      }
      stale_buttons_ &= static_cast<uint8_t>(~bit);
      PushPointer(down ? InputKind::ButtonDown : InputKind::ButtonUp, event.button.x,
                  event.button.y, button, event.button.timestamp);
      break;
    }
    case SDL_KEYDOWN: {
      text_key_mod_ = event.key.keysym.mod;
      combination_typed_ = false;
      key_repeated_ = event.key.repeat != 0;
      const size_t before = queue_.size();
      TranslateKey(event.key);
      for (size_t i = before; i < queue_.size(); ++i) queue_[i].repeat = key_repeated_;
      break;
    }
    case SDL_KEYUP:
      TranslateKeyUp(event.key);
      break;
    case SDL_TEXTINPUT: {
      // Alt and Ctrl combinations arrive as keys; a space arrives as Key::Space. The modifiers
      // are those of the key that typed the text: by the time its text is taken from the queue
      // the modifier may be up again.
      if ((text_key_mod_ & (KMOD_CTRL | KMOD_LALT)) || combination_typed_) break;
      if (std::strcmp(event.text.text, " ") == 0) break;
      InputEvent e;
      e.kind = InputKind::Text;
      e.text = event.text.text;
      e.repeat = key_repeated_;
      Push(e);
      break;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: {
          close_seen_ = true;
          InputEvent e;
          e.kind = InputKind::CloseRequested;
          Push(e);
          break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
          awaiting_expose_ = false;
          unconfirmed_from_w_ = unconfirmed_from_h_ = 0;
          need_full_redraw_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          ReleaseButtonsNotHeld();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          ReleaseButtonsNotHeld();  // let go while the window was away
          [[fallthrough]];
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The surface is new or its pixels were lost: show the last frame again once the
          // events are taken, since the program presents only when its screen changes.
          need_full_redraw_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_QUIT:
      // After the last window's close event SDL adds a quit event; that close was reported.
      if (!std::exchange(close_seen_, false)) {
        InputEvent e;
        e.kind = InputKind::CloseRequested;
        Push(e);
      }
      break;
    default:
      if (event.type == wake_event_ && host_signals::TakePending()) {
        InputEvent e;
        e.kind = InputKind::Interrupt;
        Push(e);
      }
      break;
  }
}

// SDL's own idea of the buttons may be stale as well (no release came while the window was
// unmapped): the server's is asked for.
void SdlHost::ReleaseButtonsNotHeld() {
  if (buttons_down_ == 0) return;
  const Uint32 held = SDL_GetGlobalMouseState(nullptr, nullptr);
  const Uint32 sdl_held = SDL_GetMouseState(nullptr, nullptr);
  const Uint32 masks[2] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK};
  for (int button = 0; button < 2; ++button) {
    if ((buttons_down_ >> button & 1) && !(held & masks[button])) {
      PushPointer(InputKind::ButtonUp, pointer_x_, pointer_y_, button);
      if (sdl_held & masks[button]) stale_buttons_ |= static_cast<uint8_t>(1 << button);
    }
  }
}

// Full screen is asked of the window manager. Where none frames the window (no frame extents:
// a bare X server), the request would go unanswered while SDL took the window for the display's
// size, and the picture, centred in a size it does not have, would stand partly off the screen;
// there the window is itself moved onto the display and grown to it, and put back after.
void SdlHost::ToggleFullScreen() {
  // A mode change while full screen: the window comes back at the scale it had, sized for the
  // picture it shows now.
  const auto back_to_window = [this] {
    if (screen_w_ != full_screen_from_.w || screen_h_ != full_screen_from_.h) {
      FitWindowToScreen(full_screen_scale_);
    }
  };
  if (own_full_screen_) {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    own_full_screen_ = false;
    back_to_window();
    return;
  }
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!fullscreen) {
    full_screen_from_ = {0, 0, screen_w_, screen_h_};
    full_screen_scale_ = std::max(1, Place().scale_x / std::max(1, aspect_.x));
  }
  int top = 0, left = 0, bottom = 0, right = 0;
  const bool managed = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
                       (top | left | bottom | right) != 0;
  SDL_Rect display;
  if (fullscreen || managed ||
      SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) {
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (fullscreen) back_to_window();
    return;
  }
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, display.x, display.y);
  SDL_SetWindowSize(window_, display.w, display.h);
  own_full_screen_ = true;
}

void SdlHost::TranslateKey(const SDL_KeyboardEvent& key) {
  const Uint16 mod = key.keysym.mod;
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const SDL_Keycode sym = key.keysym.sym;
  HostTrace("key");

  // A key that typed text has its text next in the queue (SDL sends both from one X event).
  SDL_Event next;
  const bool typed = SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                     next.type == SDL_TEXTINPUT;
  // AltGr (the right Alt where the layout gives it a third level) typing another character than
  // the key's own is no Alt combination: de AltGr+Q is @, not Alt+Q, where the US right Alt+Q
  // is Alt+Q. A Space that typed a dead key's accent is no Space.
  const auto own_character = [&] {
    const auto c = static_cast<unsigned char>(next.text.text[0]);
    return next.text.text[1] == '\0' && sym >= 0 && sym < 0x80 &&
           std::tolower(c) == std::tolower(static_cast<int>(sym));
  };
  if (typed && (mod & KMOD_RALT) && !(mod & (KMOD_LALT | KMOD_CTRL)) && !own_character()) return;
  if (typed && sym == SDLK_SPACE && std::strcmp(next.text.text, " ") != 0) return;

  if (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) {
    if (key.repeat) return;
    ToggleFullScreen();
    need_full_redraw_ = true;
    awaiting_expose_ = true;
    return;
  }

  Key k = Key::None;
  char ch = 0;
  // With Num Lock off the keypad is the PC's second set of cursor keys.
  if (!(mod & KMOD_NUM)) {
    switch (sym) {
      case SDLK_KP_4:
        k = Key::Left;
        break;
      case SDLK_KP_6:
        k = Key::Right;
        break;
      case SDLK_KP_8:
        k = Key::Up;
        break;
      case SDLK_KP_2:
        k = Key::Down;
        break;
      case SDLK_KP_7:
        k = Key::Home;
        break;
      case SDLK_KP_1:
        k = Key::End;
        break;
      case SDLK_KP_9:
        k = Key::PageUp;
        break;
      case SDLK_KP_3:
        k = Key::PageDown;
        break;
      case SDLK_KP_PERIOD:
        k = Key::Delete;
        break;
      case SDLK_KP_0:
        k = Key::Insert;
        break;
      default:
        break;
    }
  }
  switch (k != Key::None ? SDLK_UNKNOWN : sym) {
    case SDLK_ESCAPE:
      k = Key::Escape;
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      k = Key::Enter;
      break;
    case SDLK_BACKSPACE:
      k = Key::Backspace;
      break;
    case SDLK_TAB:
      k = Key::Tab;
      break;
    case SDLK_DELETE:
      k = Key::Delete;
      break;
    case SDLK_INSERT:
      k = Key::Insert;
      break;
    case SDLK_F1:
      k = Key::F1;
      break;
    case SDLK_HOME:
      k = Key::Home;
      break;
    case SDLK_END:
      k = Key::End;
      break;
    case SDLK_LEFT:
      k = Key::Left;
      break;
    case SDLK_RIGHT:
      k = Key::Right;
      break;
    case SDLK_UP:
      k = Key::Up;
      break;
    case SDLK_DOWN:
      k = Key::Down;
      break;
    case SDLK_PAGEUP:
      k = Key::PageUp;
      break;
    case SDLK_PAGEDOWN:
      k = Key::PageDown;
      break;
    case SDLK_SPACE:
      k = Key::Space;
      break;
    case SDLK_PAUSE:
    case SDLK_CANCEL:
      // Ctrl+Break: X11 reports the Pause key's scan code with Ctrl held.
      if (ctrl) k = Key::Break;
      break;
    default:
      // Printable keys come as text, except with Alt or Ctrl.
      ch = sym >= 0 ? ComboChar(static_cast<uint32_t>(sym), alt, ctrl) : 0;
      if (ch != 0) k = Key::Char;
      break;
  }
  if (k == Key::None && key.keysym.scancode == SDL_SCANCODE_PAUSE && ctrl) k = Key::Break;
  if (k == Key::None) return;
  combination_typed_ = k == Key::Char;  // the right Alt's text is not typed as well
  Push(KeyEvent(k, ch, alt, ctrl, shift));
}

// Space and Enter can be held as the keyboard pointer's button, and Shift with the arrows.
void SdlHost::TranslateKeyUp(const SDL_KeyboardEvent& key) {
  InputEvent e;
  e.kind = InputKind::KeyUp;
  switch (key.keysym.sym) {
    case SDLK_SPACE:
      e.key = Key::Space;
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      e.key = Key::Enter;
      break;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      e.key = Key::Shift;
      break;
    default:
      return;
  }
  Push(e);
}

}  // namespace platform
