// The X11 host's keys: the level that XKB's key types choose by Shift, Caps Lock, AltGr and Num
// Lock in the group of the event, and the keysym column of the core protocol by Shift, Caps Lock,
// Shift Lock, Num Lock and Mode_switch, on tables shaped as an X server sends them; the
// characters that keysyms type, and what dead keys type before a letter or Space.
#include "platform/hosts/x11_host_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace platform::x11_keys {
namespace {

// Builds two keyboards as plain tables, one in the core protocol's form of keysym columns and a
// modifier map, the other as XKB key types with grouped keys, and looks up pairs of keycode and
// state in them. No X server is needed: each map is filled by its setters and then only read.
// Lookup ends at a keysym. The later tests take up what follows from there, one by one: composing
// dead keys, turning keysyms into characters and UTF-8, and cutting window titles down to Latin-1.
constexpr int kFirst = 8, kPer = 5;  // a server's first keycode; columns past 4 unused here
// Bits of an event's state. The group number sits in bits 13 and 14, so 0x2000 is the second
// group, 0x4000 the third and 0x6000 the fourth.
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
  // A flat table of kPer entries per keycode, starting at keycode 8: the row of kA, 38, begins at
  // (38 - 8) * 5 = 150. Places not set below stay kNoSymbol.
  std::vector<uint32_t> syms(static_cast<size_t>(256 - kFirst) * kPer, kNoSymbol);
  auto set = [&](int code, std::vector<uint32_t> row) {
    // A short row leaves its other columns empty. That is how kQ becomes a lone letter, for which
    // the lookup has to find the capital itself.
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
  // One keycode per modifier, 0 where none is bound. What a lock bit means follows from the keysym
  // on its key, so lock_key decides whether the same bit acts as Caps Lock, as Shift Lock or not
  // at all.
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

// Columns come in pairs, plain and shifted: 0 and 1 for the first group, 2 and 3 for the second.
// Mode_switch or the group bits choose the pair and Shift the side, so kE with both gives column
// 3, 0x1000395. A key whose second pair is empty uses its first.
TEST(X11KeysTest, ChoosesTheColumnByShiftCapsLockNumLockAndModeSwitch) {
  // Caps Lock and Shift cancel each other on a letter, but on a digit Caps Lock does nothing and
  // Shift still gives '!'. On the keypad Num Lock turns the choice round: alone it takes column 1,
  // with Shift column 0.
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
  // Shift Lock works as a held Shift on every key, digits included. On the keypad it therefore
  // cancels Num Lock, just as Shift does.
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

// Key types as a server with a German layout sends them (levels from 0).
enum Type : uint8_t { kOneLevel, kTwoLevel, kAlphabetic, kKeypad, kFourLevel, kSemiAlphabetic };
// The order must match enum Type, whose values index this list. Each type has the mask of
// modifiers it looks at, then entries of a modifier set, the level it selects and the modifiers it
// leaves to act on the keysym afterwards.
std::vector<XkbKeyType> Types() {
  constexpr uint8_t S = kShiftMask, L = kLockMask, N = kMod2, G = kMod5;
  // A set without an entry falls to level 0. The keypad type lists Shift and Num Lock singly but
  // not together, so both at once give the plain keysym again; Shift with Caps Lock on a letter
  // works the same way.
  return {
      {0, {}},
      {S, {{S, 1, 0}}},
      {S | L, {{S, 1, 0}, {L, 1, 0}}},
      {S | N, {{S, 1, 0}, {N, 1, 0}}},
      {S | G, {{S, 1, 0}, {G, 2, 0}, {S | G, 3, 0}}},
      // Caps Lock makes the letter capital but leaves the third level to the keysym's own rule.
      {S | L | G,
       {{S, 1, 0}, {L, 1, 0}, {G, 2, 0}, {S | G, 3, 0}, {L | G, 2, L}, {S | L | G, 3, L}}},
  };
}

// A de keyboard's Q and 7, a key of two groups (us Y, then de Z), the keypad's 4, a lone Escape,
// a Latin-1 letter on a key that does not look at Caps Lock, and keys whose out-of-range group is
// clamped or sent to the first.
constexpr int kXkbFirst = 8;
enum XkbCode : uint8_t {
  kXkbEsc = 9,
  kSeven = 16,
  kXkbQ = 24,
  kY = 29,
  kUmlaut = 47,
  kClamped = 60,
  kRedirected = 61,
  kXkbKp4 = 83,
};
XkbKeymap GermanKeyboard() {
  // Covers keycodes 8 to 199, so that the lookup of 230 lies past the end.
  std::vector<XkbKey> keys(200 - kXkbFirst);
  auto set = [&](int code, std::vector<uint8_t> types, uint8_t width, std::vector<uint32_t> syms,
                 uint8_t out_of_range = 0) {
    XkbKey& k = keys[static_cast<size_t>(code - kXkbFirst)];
    for (size_t g = 0; g < types.size(); ++g) k.types[g] = types[g];
    k.groups = static_cast<uint8_t>(types.size());
    // Keysyms lie group after group, width entries each. kY has width 4 for its second group, so
    // the two-level first group is padded with zeros, and level 2 of group 1 (both from 0) is
    // entry 1 * 4 + 2 = 6, 0x8FB.
    k.width = width;
    // Tells what to do with a group the key does not have: 0 wraps round, 0x40 takes the last
    // group and 0x80 the first.
    k.out_of_range = out_of_range;
    k.syms = std::move(syms);
  };
  set(kXkbEsc, {kOneLevel}, 1, {kEscape});
  set(kSeven, {kFourLevel}, 4, {'7', '/', '{', 0xAC4});
  set(kXkbQ, {kSemiAlphabetic}, 4, {'q', 'Q', '@', 0x7D9});
  set(kY, {kAlphabetic, kFourLevel}, 4, {'y', 'Y', 0, 0, 'z', 'Z', 0x8FB, 0xA5});
  set(kUmlaut, {kTwoLevel}, 2, {0xF6, 0xD6});
  set(kClamped, {kOneLevel, kOneLevel}, 1, {'1', '2'}, 0x40);
  set(kRedirected, {kOneLevel, kOneLevel}, 1, {'1', '2'}, 0x80);
  set(kXkbKp4, {kKeypad}, 2, {kKpLeft, 0xFFB4});
  XkbKeymap map;
  map.Set(kXkbFirst, Types(), std::move(keys));
  return map;
}

TEST(X11KeysTest, XkbLevelsByTheGroupsKeyTypeAndCapsLockWhereTheTypeLeavesIt) {
  constexpr uint16_t kGroup3 = 0x4000, kGroup4 = 0x6000;
  // On two groups the third, index 2, wraps to 2 % 2 = 0 and the fourth to 1. The clamped key
  // takes its last group instead and gives '2', the redirected one its first and gives '1'.
  const XkbKeymap map = GermanKeyboard();
  const struct {
    const char* what;
    uint8_t code;
    uint16_t state;
    uint32_t expected;
  } cases[] = {
      {"q", kXkbQ, 0, 'q'},
      {"Shift+q", kXkbQ, kShiftMask, 'Q'},
      {"AltGr+q: the third level", kXkbQ, kMod5, '@'},
      {"Shift+AltGr+q: the fourth", kXkbQ, kShiftMask | kMod5, 0x7D9},
      {"Caps Lock q", kXkbQ, kLockMask, 'Q'},
      {"Caps Lock Shift+q gives it small", kXkbQ, kLockMask | kShiftMask, 'q'},
      {"Caps Lock AltGr+q", kXkbQ, kLockMask | kMod5, '@'},
      {"Ctrl and Alt leave the level", kXkbQ, kControlMask | kMod1Mask, 'q'},
      {"AltGr+7", kSeven, kMod5, '{'},
      {"Shift+7", kSeven, kShiftMask, '/'},
      {"Caps Lock leaves a digit", kSeven, kLockMask, '7'},
      {"Caps Lock on a letter its type ignores", kUmlaut, kLockMask, 0xD6},
      {"the first group", kY, 0, 'y'},
      {"the second group", kY, kGroup2, 'z'},
      {"the second group is small without Shift", kY, kGroup2 | kMod2, 'z'},
      {"the second group, Shift", kY, kGroup2 | kShiftMask, 'Z'},
      {"the second group, AltGr", kY, kGroup2 | kMod5, 0x8FB},
      {"a type without AltGr in its group", kY, kMod5, 'y'},
      {"a third group wraps round to the first", kY, kGroup3, 'y'},
      {"a fourth wraps round to the second", kY, kGroup4 | kShiftMask, 'Z'},
      {"a group past the last, clamped", kClamped, kGroup3, '2'},
      {"a group past the last, sent to the first", kRedirected, kGroup4, '1'},
      {"keypad, Num Lock off", kXkbKp4, 0, kKpLeft},
      {"keypad, Num Lock on", kXkbKp4, kMod2, 0xFFB4},
      {"keypad, Num Lock and Shift", kXkbKp4, kMod2 | kShiftMask, kKpLeft},
      {"one level", kXkbEsc, kShiftMask | kMod5, kEscape},
      {"a keycode without groups", 150, 0, kNoSymbol},
      {"below the first keycode", 3, 0, kNoSymbol},
      {"past the last keycode", 230, 0, kNoSymbol},
  };
  // The umlaut's type does not look at Caps Lock, so the lock is left over and capitalises F6h to
  // D6h. The type of kSeven ignores it as well, but '7' has no capital to change to.
  for (const auto& c : cases) EXPECT_EQ(map.Lookup(c.code, c.state), c.expected) << c.what;
  EXPECT_TRUE(XkbKeymap().Empty());
  EXPECT_FALSE(map.Empty());
}

// An expected 0 means that the pair makes no character. Diaeresis composes with y to FFh but not
// with Y, whose accented capital is not in Latin-1, and a letter already accented, such as E9h,
// takes no second accent. Acute on c gives the c with cedilla, E7h.
TEST(X11KeysTest, DeadKeysPutTheirAccentOnTheLetterOrStandAloneBeforeSpace) {
  const struct {
    uint32_t dead, next, expected;
  } cases[] = {
      {kDeadAcute, 'e', 0xE9},      {kDeadAcute, 'E', 0xC9},     {kDeadAcute, 'y', 0xFD},
      {kDeadAcute, 'c', 0xE7},      {kDeadGrave, 'a', 0xE0},     {kDeadGrave, 'U', 0xD9},
      {kDeadCircumflex, 'o', 0xF4}, {kDeadTilde, 'n', 0xF1},     {kDeadTilde, 'O', 0xD5},
      {kDeadDiaeresis, 'u', 0xFC},  {kDeadDiaeresis, 'y', 0xFF}, {kDeadDiaeresis, 'A', 0xC4},
      {kDeadAbovering, 'a', 0xE5},  {kDeadCedilla, 'C', 0xC7},   {kDeadAcute, 'q', 0},
      {kDeadTilde, 'e', 0},         {kDeadCircumflex, '1', 0},   {kDeadGrave, 0xE9, 0},
      {kDeadDiaeresis, 'Y', 0},     {kDeadMacron, 'a', 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComposeDeadKey(c.dead, c.next), c.expected) << std::hex << c.dead << " " << c.next;
  }
  // Alone, an accent types its nearest ASCII character, so the acute gives an apostrophe. The
  // apostrophe's own keysym is still no dead key, as checked below.
  EXPECT_EQ(DeadKeyAlone(kDeadAcute), '\'');
  EXPECT_EQ(DeadKeyAlone(kDeadDiaeresis), '"');
  EXPECT_EQ(DeadKeyAlone(kDeadGrave), '`');
  EXPECT_EQ(DeadKeyAlone(kDeadTilde), '~');
  EXPECT_EQ(DeadKeyAlone(kDeadCircumflex), '^');
  EXPECT_EQ(DeadKeyAlone(0xFE60), 0u);  // dead_belowdot has no character of its own
  EXPECT_TRUE(IsDeadKey(kDeadAcute));
  EXPECT_FALSE(IsDeadKey('\''));
  EXPECT_TRUE(IsModifierKey(kShiftL));
  EXPECT_TRUE(IsModifierKey(kIsoLevel3Shift));
  EXPECT_FALSE(IsModifierKey(kSpace));
}

// Latin-1 keysyms are their own characters, and those from 0x1000000 up carry the code point in
// the low bits, though not a control code or a surrogate. Keypad keysyms lie FF80h above ASCII:
// FFB4h - FF80h = 34h, '4'. Return, Backspace and the keypad's Enter give 0, so a caller must
// treat them as keys and not as text.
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
  // One sample for each UTF-8 length, from one byte to four.
  EXPECT_EQ(Utf8('A'), "A");
  EXPECT_EQ(Utf8(0xE9), "\xC3\xA9");
  EXPECT_EQ(Utf8(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(Utf8(0x1F600), "\xF0\x9F\x98\x80");
}

TEST(X11KeysTest, TitlesInLatin1) {
  const struct {
    const char* utf8;
    const char* latin1;
  } cases[] = {
      {"KAV - SMILE.C *", "KAV - SMILE.C *"},
      {"KAV - CAF\xC3\xA9.C", "KAV - CAF\xE9.C"},
      {"\xC3\xBF\xC2\xA0", "\xFF\xA0"},
      {"\xE2\x82\xAC \xE6\x97\xA5 \xF0\x9F\x98\x80", "? ? ?"},  // past Latin-1
      {"a\xE9"
       "b",
       "a?b"},                       // a Latin-1 byte is no UTF-8
      {"\xC3", "?"},                 // cut off
      {"\xC0\xAF", "??"},            // overlong
      {"\xED\xA0\x80", "???"},       // a surrogate
      {"\xF4\x90\x80\x80", "????"},  // past U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(Latin1(c.utf8), c.latin1) << c.utf8;
}

}  // namespace
}  // namespace platform::x11_keys
