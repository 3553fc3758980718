// Keys as the X server describes them: which keysym a keycode gives under a modifier state, by
// the keyboard extension's (XKB) groups and key types where the server has it, by the core
// protocol's columns (Shift, Lock, Num Lock and Mode_switch) where not; which character a keysym
// types; what a dead key followed by another key types; and text as the core protocol's Latin-1.
// The X11 host fills the tables from the server; the rules need no server, so they are tested on
// tables of their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
  kIsoLevel3Shift = 0xFE03,
  kDeadGrave = 0xFE50,
  kDeadAcute = 0xFE51,
  kDeadCircumflex = 0xFE52,
  kDeadTilde = 0xFE53,
  kDeadMacron = 0xFE54,
  kDeadDiaeresis = 0xFE57,
  kDeadAbovering = 0xFE58,
  kDeadCedilla = 0xFE5B,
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

// The keyboard as XKB describes it. Each key has one to four groups (layouts) of the same width;
// each group has a key type, which says which modifiers choose which of its levels (Shift the
// second, AltGr the third, both the fourth, or Caps Lock only for letters). The event's state
// carries the group in bits 13-14 and the real modifiers below, AltGr's level three among them.
struct XkbKeyType {
  struct Entry {
    uint8_t mods = 0;      // the modifiers of the type's mask that are down
    uint8_t level = 0;     // the level they choose
    uint8_t preserve = 0;  // of them, those left for the keysym's own rules (Caps Lock)
  };
  uint8_t mask = 0;  // the modifiers that this type looks at
  std::vector<Entry> entries;
};

struct XkbKey {
  uint8_t types[4] = {};       // the key type of each group
  uint8_t groups = 0;          // how many groups the key has
  uint8_t out_of_range = 0;    // what a group past the last one means (XKB's group info, high bits)
  uint8_t width = 0;           // levels per group
  std::vector<uint32_t> syms;  // groups * width keysyms, group by group
};

class XkbKeymap {
 public:
  void Set(int first_keycode, std::vector<XkbKeyType> types, std::vector<XkbKey> keys);
  bool Empty() const { return keys_.empty(); }
  // The keysym a key gives under the state of its event, as Xlib's lookup gives it: the level
  // that the group's type picks, then capitals for Caps Lock where the type left it alone.
  uint32_t Lookup(int keycode, uint16_t state) const;

 private:
  int first_keycode_ = 0;
  std::vector<XkbKeyType> types_;
  std::vector<XkbKey> keys_;
};

// Dead keys (an accent typed before its letter): whether a keysym is one, and what it types
// followed by a letter, as the PC shows text (Latin-1 letters; 0 for none, as for a letter it
// has no accented form of), or followed by Space (the accent itself).
bool IsDeadKey(uint32_t keysym);
uint32_t ComposeDeadKey(uint32_t dead_keysym, uint32_t code_point);
uint32_t DeadKeyAlone(uint32_t dead_keysym);
// Keys that only modify others (Shift, AltGr, Caps Lock...): they leave a dead key waiting.
bool IsModifierKey(uint32_t keysym);

// The character a keysym types, as a Unicode code point; 0 for none (function and cursor keys,
// modifiers, control characters, dead keys).
uint32_t KeysymToUnicode(uint32_t keysym);

// A code point as UTF-8.
std::string Utf8(uint32_t code_point);

// UTF-8 text in Latin-1, as the core protocol's STRING properties (WM_NAME) take it: "?" for a
// character past it and for each byte that is not part of a valid UTF-8 character.
std::string Latin1(std::string_view utf8);

}  // namespace platform::x11_keys
