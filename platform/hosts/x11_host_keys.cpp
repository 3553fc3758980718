// The core protocol's keyboard rules (see x11_host_keys.h).
#include "platform/hosts/x11_host_keys.h"

#include <utility>

namespace platform::x11_keys {

namespace {

// Letters with two cases among the Latin-1 keysyms (which are their own code points).
bool IsLower(uint32_t ks) {
  return (ks >= 'a' && ks <= 'z') || (ks >= 0xE0 && ks <= 0xFE && ks != 0xF7);
}
bool IsUpper(uint32_t ks) {
  return (ks >= 'A' && ks <= 'Z') || (ks >= 0xC0 && ks <= 0xDE && ks != 0xD7);
}
uint32_t Upper(uint32_t ks) {
  return IsLower(ks) ? ks - 0x20 : ks;
}
uint32_t Lower(uint32_t ks) {
  return IsUpper(ks) ? ks + 0x20 : ks;
}

// The keypad keysyms (KP_Space to KP_Equal, and the vendors' keypad range).
bool IsKeypad(uint32_t ks) {
  return (ks >= 0xFF80 && ks <= 0xFFBD) || (ks >= 0x11000000 && ks <= 0x1100FFFF);
}

}  // namespace

void CoreKeymap::SetKeysyms(int first_keycode, int per_keycode, std::vector<uint32_t> keysyms) {
  first_keycode_ = first_keycode;
  per_keycode_ = per_keycode;
  keysyms_ = std::move(keysyms);
}

void CoreKeymap::SetModifiers(const uint8_t* keycodes, int per_modifier) {
  num_lock_ = mode_switch_ = 0;
  lock_ = Lock::Ignored;
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int i = 0; i < per_modifier; ++i) {
      const int keycode = keycodes[modifier * per_modifier + i];
      if (keycode == 0 || keycode < first_keycode_ || per_keycode_ <= 0) continue;
      const size_t at = static_cast<size_t>(keycode - first_keycode_) * per_keycode_;
      if (at + per_keycode_ > keysyms_.size()) continue;
      for (int column = 0; column < per_keycode_; ++column) {
        const uint32_t ks = keysyms_[at + column];
        const auto bit = static_cast<uint16_t>(1u << modifier);
        if (modifier == 1 && ks == kCapsLock) lock_ = Lock::Caps;
        if (modifier == 1 && ks == kShiftLock && lock_ != Lock::Caps) lock_ = Lock::Shift;
        // Num Lock and the group switch count on Mod1 to Mod5 only.
        if (modifier >= 3 && ks == kNumLock) num_lock_ |= bit;
        if (modifier >= 3 && ks == kModeSwitch) mode_switch_ |= bit;
      }
    }
  }
}

uint32_t CoreKeymap::Lookup(int keycode, uint16_t state) const {
  if (per_keycode_ <= 0 || keycode < first_keycode_) return kNoSymbol;
  const size_t at = static_cast<size_t>(keycode - first_keycode_) * per_keycode_;
  if (at + per_keycode_ > keysyms_.size()) return kNoSymbol;
  const uint32_t* s = &keysyms_[at];
  int n = per_keycode_;
  while (n > 0 && s[n - 1] == kNoSymbol) --n;
  if (n == 0) return kNoSymbol;
  // A short list stands for four: K as K - K -, K1 K2 as K1 K2 K1 K2, K1 K2 K3 as K1 K2 K3 -.
  uint32_t list[4];
  switch (n) {
    case 1:
      list[0] = list[2] = s[0];
      list[1] = list[3] = kNoSymbol;
      break;
    case 2:
      list[0] = list[2] = s[0];
      list[1] = list[3] = s[1];
      break;
    case 3:
      list[0] = s[0];
      list[1] = s[1];
      list[2] = s[2];
      list[3] = kNoSymbol;
      break;
    default:
      for (int i = 0; i < 4; ++i) list[i] = s[i];
      break;
  }
  // The second group while Mode_switch is held (or the server reports a group in the state),
  // the first where the second is empty.
  const bool second_group = (state & mode_switch_) != 0 || (state & 0x6000) != 0;
  int g = second_group && (list[2] != kNoSymbol || list[3] != kNoSymbol) ? 2 : 0;
  uint32_t first = list[g], second = list[g + 1];
  if (second == kNoSymbol) {
    // A letter alone on its key stands for both its cases.
    if (IsLower(first) || IsUpper(first)) {
      second = Upper(first);
      first = Lower(first);
    } else {
      second = first;
    }
  }
  const bool shift = (state & kShiftMask) != 0;
  const bool lock = (state & kLockMask) != 0;
  if ((state & num_lock_) != 0 && IsKeypad(second)) {
    return shift || (lock && lock_ == Lock::Shift) ? first : second;
  }
  if (!shift && !lock) return first;
  // Caps Lock capitalises letters; Shift with it gives them small again, as the PC's keyboard
  // (and XKB) does, where the core protocol's rule would keep them capital.
  if (lock && lock_ == Lock::Caps) return shift ? Lower(second) : Upper(first);
  if (shift || (lock && lock_ == Lock::Shift)) return second;
  return first;
}

uint32_t KeysymToUnicode(uint32_t ks) {
  // Latin-1 keysyms are their own code points.
  if ((ks >= 0x20 && ks <= 0x7E) || (ks >= 0xA0 && ks <= 0xFF)) return ks;
  // Keysyms from 0x1000000 on stand for the code point in their low bits.
  if (ks >= 0x1000000 && ks <= 0x110FFFF) {
    const uint32_t u = ks - 0x1000000;
    const bool control = u < 0x20 || (u >= 0x7F && u < 0xA0);
    const bool surrogate = u >= 0xD800 && u <= 0xDFFF;
    return control || surrogate ? 0 : u;
  }
  // The keypad's characters (KP_Multiply to KP_9 follow ASCII's order).
  if (ks == 0xFF80) return ' ';
  if (ks >= 0xFFAA && ks <= 0xFFB9) return ks - 0xFF80;
  if (ks == 0xFFBD) return '=';
  switch (ks) {
    case 0x20AC:  // EuroSign
      return 0x20AC;
    case 0x13BC:  // OE
      return 0x152;
    case 0x13BD:  // oe
      return 0x153;
    case 0x13BE:  // Ydiaeresis
      return 0x178;
    default:
      return 0;
  }
}

std::string Utf8(uint32_t u) {
  std::string out;
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
  return out;
}

}  // namespace platform::x11_keys
