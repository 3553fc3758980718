// The keyboard's rules, by XKB and by the core protocol, and dead keys (see x11_host_keys.h).
#include "platform/hosts/x11_host_keys.h"

#include <algorithm>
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

void XkbKeymap::Set(int first_keycode, std::vector<XkbKeyType> types, std::vector<XkbKey> keys) {
  first_keycode_ = first_keycode;
  types_ = std::move(types);
  keys_ = std::move(keys);
}

uint32_t XkbKeymap::Lookup(int keycode, uint16_t state) const {
  if (keycode < first_keycode_ || keycode - first_keycode_ >= static_cast<int>(keys_.size())) {
    return kNoSymbol;
  }
  const XkbKey& key = keys_[static_cast<size_t>(keycode - first_keycode_)];
  const int groups = std::min<int>(key.groups, 4);
  if (groups == 0 || key.width == 0) return kNoSymbol;
  // A group the key does not have wraps round, is clamped to the last, or is sent to a fixed
  // one, as the key says.
  int group = (state >> 13) & 3;
  if (group >= groups) {
    switch (key.out_of_range & 0xC0) {
      case 0x40:
        group = groups - 1;
        break;
      case 0x80:
        group = (key.out_of_range >> 4) & 3;
        if (group >= groups) group = 0;
        break;
      default:
        group %= groups;
        break;
    }
  }
  if (key.types[group] >= types_.size()) return kNoSymbol;
  const XkbKeyType& type = types_[key.types[group]];
  const auto mods = static_cast<uint8_t>(state & type.mask);
  int level = 0;
  uint8_t preserve = 0;
  for (const XkbKeyType::Entry& entry : type.entries) {
    if (entry.mods == mods) {
      level = entry.level;
      preserve = entry.preserve;
      break;
    }
  }
  if (level >= key.width) return kNoSymbol;
  const size_t at = static_cast<size_t>(group) * key.width + static_cast<size_t>(level);
  if (at >= key.syms.size()) return kNoSymbol;
  uint32_t sym = key.syms[at];
  // Caps Lock that the type did not use capitalises the letter (a digit stays as it is).
  const uint8_t consumed = type.mask & static_cast<uint8_t>(~preserve);
  if ((state & kLockMask) != 0 && (consumed & kLockMask) == 0) sym = Upper(sym);
  return sym;
}

bool IsDeadKey(uint32_t ks) {
  return ks >= 0xFE50 && ks <= 0xFE8F;
}

bool IsModifierKey(uint32_t ks) {
  return (ks >= 0xFFE1 && ks <= 0xFFEE) || (ks >= 0xFE01 && ks <= 0xFE0F) || ks == kModeSwitch ||
         ks == kNumLock;
}

uint32_t DeadKeyAlone(uint32_t dead) {
  switch (dead) {
    case kDeadGrave:
      return '`';
    case kDeadAcute:
      return '\'';
    case kDeadCircumflex:
      return '^';
    case kDeadTilde:
      return '~';
    case kDeadMacron:
      return 0xAF;
    case kDeadDiaeresis:
      return '"';
    case kDeadAbovering:
      return 0xB0;
    case kDeadCedilla:
      return 0xB8;
    default:
      return 0;
  }
}

uint32_t ComposeDeadKey(uint32_t dead, uint32_t c) {
  // Per accent, the capital letters it goes on and their accented forms in Latin-1 (whose small
  // forms are 0x20 above, as the small letters are).
  struct Accent {
    uint32_t dead;
    const char* letters;
    uint8_t composed[8];
  };
  static constexpr Accent kAccents[] = {
      {kDeadGrave, "AEIOU", {0xC0, 0xC8, 0xCC, 0xD2, 0xD9}},
      // The acute on C is the cedilla, as the international layouts teach it.
      {kDeadAcute, "AEIOUYC", {0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0xDD, 0xC7}},
      {kDeadCircumflex, "AEIOU", {0xC2, 0xCA, 0xCE, 0xD4, 0xDB}},
      {kDeadTilde, "ANO", {0xC3, 0xD1, 0xD5}},
      {kDeadDiaeresis, "AEIOU", {0xC4, 0xCB, 0xCF, 0xD6, 0xDC}},
      {kDeadAbovering, "A", {0xC5}},
      {kDeadCedilla, "C", {0xC7}},
  };
  if (dead == kDeadDiaeresis && c == 'y') return 0xFF;  // its capital is not in Latin-1
  const bool small = c >= 'a' && c <= 'z';
  const uint32_t capital = small ? c - 0x20 : c;
  for (const Accent& accent : kAccents) {
    if (accent.dead != dead) continue;
    for (int i = 0; accent.letters[i] != '\0'; ++i) {
      if (static_cast<uint32_t>(accent.letters[i]) == capital) {
        return accent.composed[i] + (small ? 0x20u : 0u);
      }
    }
  }
  return 0;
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

std::string Latin1(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The sequence's length and the smallest code point it may stand for (no overlong forms).
    const int length = lead < 0x80                   ? 1
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 0;
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    uint32_t u = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = length > 0 && i + static_cast<size_t>(length) <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      u = u << 6 | (next & 0x3F);
    }
    valid = valid && u >= kSmallest[length] && u <= 0x10FFFF && !(u >= 0xD800 && u <= 0xDFFF);
    out += valid && u <= 0xFF ? static_cast<char>(u) : '?';
    i += valid ? static_cast<size_t>(length) : 1;
  }
  return out;
}

}  // namespace platform::x11_keys
