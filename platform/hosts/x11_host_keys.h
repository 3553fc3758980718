// Keys by the core X protocol's own rules: which keysym a keycode gives under a modifier state
// (the keysym column by Shift, Lock, Num Lock and Mode_switch), and which character a keysym
// types. The X11 host fills the table from the server's keyboard and modifier mappings; the
// rules need no server, so they are tested on tables of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::x11_keys {

// A few keysyms by name, as the host's key translation uses them.
enum Keysym : uint32_t {
  kNoSymbol = 0,
  kBackSpace = 0xFF08,
  kTab = 0xFF09,
  kReturn = 0xFF0D,
  kPause = 0xFF13,
  kEscape = 0xFF1B,
  kHome = 0xFF50,
  kLeft = 0xFF51,
  kUp = 0xFF52,
  kRight = 0xFF53,
  kDown = 0xFF54,
  kPrior = 0xFF55,
  kNext = 0xFF56,
  kEnd = 0xFF57,
  kInsert = 0xFF63,
  kCancel = 0xFF69,
  kBreak = 0xFF6B,
  kModeSwitch = 0xFF7E,
  kNumLock = 0xFF7F,
  kKpEnter = 0xFF8D,
  kKpHome = 0xFF95,
  kKpLeft = 0xFF96,
  kKpUp = 0xFF97,
  kKpRight = 0xFF98,
  kKpDown = 0xFF99,
  kKpPrior = 0xFF9A,
  kKpNext = 0xFF9B,
  kKpEnd = 0xFF9C,
  kKpInsert = 0xFF9E,
  kKpDelete = 0xFF9F,
  kF1 = 0xFFBE,
  kShiftL = 0xFFE1,
  kShiftR = 0xFFE2,
  kCapsLock = 0xFFE5,
  kShiftLock = 0xFFE6,
  kDelete = 0xFFFF,
  kIsoLeftTab = 0xFE20,
  kSpace = 0x20,
};

// Core modifier bits of a key event's state.
constexpr uint16_t kShiftMask = 1, kLockMask = 2, kControlMask = 4, kMod1Mask = 8;

class CoreKeymap {
 public:
  // The keyboard mapping: per_keycode keysyms for each keycode from first_keycode on.
  void SetKeysyms(int first_keycode, int per_keycode, std::vector<uint32_t> keysyms);
  // The modifier mapping: for each of the eight modifiers (Shift, Lock, Control, Mod1-Mod5)
  // per_modifier keycodes, 0 where none. Read after the keysyms, which it looks up.
  void SetModifiers(const uint8_t* keycodes, int per_modifier);
  // The keysym a key gives under the state of its event (kNoSymbol: none).
  uint32_t Lookup(int keycode, uint16_t state) const;

 private:
  int first_keycode_ = 0, per_keycode_ = 0;
  std::vector<uint32_t> keysyms_;
  uint16_t num_lock_ = 0, mode_switch_ = 0;
  enum class Lock : uint8_t { Ignored, Caps, Shift } lock_ = Lock::Ignored;
};

// The character a keysym types, as a Unicode code point; 0 for none (function and cursor keys,
// modifiers, control characters, dead keys).
uint32_t KeysymToUnicode(uint32_t keysym);

// A code point as UTF-8.
std::string Utf8(uint32_t code_point);

}  // namespace platform::x11_keys
