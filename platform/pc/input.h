// Input as the hosts deliver it: pointer motion, buttons, keys, typed text, window close, signals.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class InputKind : uint8_t {
  PointerMove,  // x, y in screen pixels (already clamped to the screen)
  ButtonDown,   // button 0 left, 1 right; x, y where it happened
  ButtonUp,
  Key,             // key, with ch for Key::Char, and the modifier flags
  KeyUp,           // a key let go: only Space, Enter and Shift, which can be held as a button
  Text,            // text typed (UTF-8), for fields that take text
  CloseRequested,  // the window's close button
  Interrupt,       // SIGINT, SIGTERM or SIGHUP to the process
};

enum class Key : uint8_t {
  None,
  // A letter or printable character in ch, lower-case, with the alt or ctrl flag (Alt+F,
  // Ctrl+C). Printable characters typed without Alt or Ctrl arrive as InputKind::Text instead,
  // once each; a space arrives only as Key::Space.
  Char,
  Escape,
  Enter,
  Backspace,
  Tab,
  Delete,
  Home,
  End,
  Left,
  Right,
  Up,
  Down,
  PageUp,
  PageDown,
  Insert,
  F1,
  Space,
  Break,  // Ctrl+Break
  Shift,  // only as a KeyUp: either Shift key let go
};

struct InputEvent {
  InputKind kind = InputKind::PointerMove;
  int x = 0, y = 0;
  int button = 0;
  Key key = Key::None;
  char ch = 0;  // lower-case letter for Alt/Ctrl combinations
  bool alt = false, ctrl = false, shift = false;
  bool repeat = false;  // a Key or Text from a held key's autorepeat
  std::string text;
  // When a button went down or up, in the host's milliseconds (the X server's, SDL's); 0 when
  // the host gives none. Only differences between two of one host's events mean anything.
  uint32_t time_ms = 0;
};

// A key press as a host reports it (ch only for Key::Char).
inline InputEvent KeyEvent(Key key, char ch, bool alt, bool ctrl, bool shift) {
  InputEvent e;
  e.kind = InputKind::Key;
  e.key = key;
  e.ch = ch;
  e.alt = alt;
  e.ctrl = ctrl;
  e.shift = shift;
  return e;
}

// The Key::Char of a printable ASCII key held with Alt or Ctrl, lower-case; 0 otherwise, where
// the key comes as typed text instead (text would lose the combination).
inline char ComboChar(uint32_t code, bool alt, bool ctrl) {
  if (!(alt || ctrl) || code < 0x21 || code > 0x7E) return 0;
  return static_cast<char>(code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code);
}

}  // namespace platform
