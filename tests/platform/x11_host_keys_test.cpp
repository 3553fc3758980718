// The X11 host's keys by the core protocol: the keysym column that Shift, Caps Lock, Shift Lock,
// Num Lock and Mode_switch choose on tables shaped as an X server sends them, and the characters
// that keysyms type.
#include "platform/hosts/x11_host_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace platform::x11_keys {
namespace {

constexpr int kFirst = 8, kPer = 5;  // a server's first keycode; columns past 4 unused here
constexpr uint16_t kMod2 = 0x10, kMod5 = 0x80, kGroup2 = 0x2000;
enum Code : uint8_t {
  kOne = 10,
  kEsc = 9,
  kTabKey = 23,
  kQ = 24,
  kE = 26,
  kAUmlaut = 34,
  kA = 38,
  kShiftKey = 50,
  kCaps = 66,
  kNum = 77,
  kKp4 = 83,
  kSwitch = 203,
  kLockAsShift = 204,
};

// Keys of a US-like keyboard, plus a Greek second group on E and a lone letter or two.
CoreKeymap Keyboard(uint8_t lock_key) {
  std::vector<uint32_t> syms(static_cast<size_t>(256 - kFirst) * kPer, kNoSymbol);
  auto set = [&](int code, std::vector<uint32_t> row) {
    for (size_t i = 0; i < row.size(); ++i) syms[(code - kFirst) * kPer + i] = row[i];
  };
  set(kEsc, {kEscape});
  set(kOne, {'1', '!'});
  set(kTabKey, {kTab, kIsoLeftTab});
  set(kQ, {'q'});
  set(kE, {'e', 'E', 0x10003B5, 0x1000395});
  set(kAUmlaut, {0xE4});
  set(kA, {'a', 'A', 'a', 'A'});
  set(kShiftKey, {kShiftL});
  set(kCaps, {kCapsLock});
  set(kNum, {kNumLock});
  set(kKp4, {kKpLeft, 0xFFB4});
  set(kSwitch, {kModeSwitch});
  set(kLockAsShift, {kShiftLock});
  CoreKeymap map;
  map.SetKeysyms(kFirst, kPer, std::move(syms));
  // Shift, Lock, Control, Mod1, Mod2 (Num Lock), Mod3, Mod4, Mod5 (Mode_switch).
  const uint8_t modifiers[8] = {kShiftKey, lock_key, 0, 0, kNum, 0, 0, kSwitch};
  map.SetModifiers(modifiers, 1);
  return map;
}

struct KeyCase {
  const char* what;
  uint8_t code;
  uint16_t state;
  uint32_t expected;
};

void Check(const CoreKeymap& map, const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    EXPECT_EQ(map.Lookup(c.code, c.state), c.expected) << c.what;
  }
}

TEST(X11KeysTest, ChoosesTheColumnByShiftCapsLockNumLockAndModeSwitch) {
  Check(Keyboard(kCaps), {
                             {"a", kA, 0, 'a'},
                             {"Shift+a", kA, kShiftMask, 'A'},
                             {"Caps Lock a", kA, kLockMask, 'A'},
                             {"Caps Lock Shift+a gives it small", kA, kLockMask | kShiftMask, 'a'},
                             {"Ctrl and Alt leave the column", kA, kControlMask | kMod1Mask, 'a'},
                             {"Shift+1", kOne, kShiftMask, '!'},
                             {"Caps Lock leaves a digit", kOne, kLockMask, '1'},
                             {"Caps Lock Shift+1", kOne, kLockMask | kShiftMask, '!'},
                             {"a lone letter is both cases", kQ, kShiftMask, 'Q'},
                             {"a lone letter, Caps Lock", kQ, kLockMask, 'Q'},
                             {"a lone letter, plain", kQ, 0, 'q'},
                             {"a lone Latin-1 letter", kAUmlaut, kShiftMask, 0xC4},
                             {"a lone key is the same shifted", kEsc, kShiftMask, kEscape},
                             {"Shift+Tab", kTabKey, kShiftMask, kIsoLeftTab},
                             {"keypad, Num Lock off", kKp4, 0, kKpLeft},
                             {"keypad, Num Lock on", kKp4, kMod2, 0xFFB4},
                             {"keypad, Num Lock and Shift", kKp4, kMod2 | kShiftMask, kKpLeft},
                             {"keypad, Shift alone", kKp4, kShiftMask, 0xFFB4},
                             {"Mode_switch: the second group", kE, kMod5, 0x10003B5},
                             {"Mode_switch and Shift", kE, kMod5 | kShiftMask, 0x1000395},
                             {"a group in the state bits", kE, kGroup2, 0x10003B5},
                             {"no second group: the first", kOne, kMod5 | kShiftMask, '!'},
                             {"a keycode without keysyms", 150, 0, kNoSymbol},
                             {"below the first keycode", 3, 0, kNoSymbol},
                         });
}

TEST(X11KeysTest, LockIsShiftLockOrNothingByWhatItIsBoundTo) {
  Check(Keyboard(kLockAsShift), {
                                    {"Shift Lock 1", kOne, kLockMask, '!'},
                                    {"Shift Lock a", kA, kLockMask, 'A'},
                                    {"Shift Lock keypad", kKp4, kMod2 | kLockMask, kKpLeft},
                                });
  Check(Keyboard(0), {
                         {"unbound Lock, 1", kOne, kLockMask, '1'},
                         {"unbound Lock, a", kA, kLockMask, 'a'},
                     });
}

TEST(X11KeysTest, KeysymsTypeTheirCharacters) {
  const struct {
    uint32_t keysym, expected;
  } cases[] = {
      {'a', 'a'},           {'~', '~'},       {0xE9, 0xE9},    {0xA0, 0xA0},  {0x10003B5, 0x3B5},
      {0x101F600, 0x1F600}, {0xFFB4, '4'},    {0xFFAB, '+'},   {0xFFAE, '.'}, {0xFFAF, '/'},
      {0xFFBD, '='},        {0x20AC, 0x20AC}, {0x13BD, 0x153}, {kKpLeft, 0},  {kReturn, 0},
      {kKpEnter, 0},        {kBackSpace, 0},  {kDelete, 0},    {0xFFBE, 0},   {0xFE51, 0},
      {kShiftL, 0},         {0x1000007, 0},   {0x100D800, 0},  {0x1F, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeysymToUnicode(c.keysym), c.expected) << std::hex << c.keysym;
  }
  EXPECT_EQ(Utf8('A'), "A");
  EXPECT_EQ(Utf8(0xE9), "\xC3\xA9");
  EXPECT_EQ(Utf8(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(Utf8(0x1F600), "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace platform::x11_keys
