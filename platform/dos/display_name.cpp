// Decoding UTF-8 character by character and finding each character's glyph in code page 437.
#include "platform/dos/display_name.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {

// Code page 437's glyphs 80h-FFh by the characters they show.
constexpr std::array<char32_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The symbols of glyphs 01h-1Fh and 7Fh. A control character in a name shows as "?", but a
// name may hold these symbols themselves (a note, a paragraph sign).
constexpr std::array<char32_t, 32> kLowSymbols = {
    0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};
constexpr char32_t kHouse = 0x2302;  // glyph 7Fh

// Glyphs that stood for two characters on the PC: E1h is both ß and beta, E6h micro and mu, EAh
// omega and the ohm sign.
struct Alias {
  char32_t character;
  uint8_t glyph;
};
constexpr Alias kAliases[] = {{0x03B2, 0xE1}, {0x03BC, 0xE6}, {0x2126, 0xEA}};

bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

}  // namespace

Decoded DecodeAt(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {1, lead, true};
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, 0, false};
  }
  if (text.size() - at < length) return {1, 0, false};
  for (size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[at + i]);
    if (!IsContinuation(b) || (i == 1 && (b < low || b > high))) return {1, 0, false};
    value = (value << 6) | (b & 0x3F);
  }
  return {length, value, true};
}

namespace {

char GlyphOf(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<char>(c);
  if (c < 0x80) return '?';  // control characters
  if (c == kHouse) return '\x7F';
  for (size_t i = 0; i < kUpperHalf.size(); ++i)
    if (kUpperHalf[i] == c) return static_cast<char>(0x80 + i);
  for (size_t i = 1; i < kLowSymbols.size(); ++i)
    if (kLowSymbols[i] == c) return static_cast<char>(i);
  for (const Alias& alias : kAliases)
    if (alias.character == c) return static_cast<char>(alias.glyph);
  return '?';
}

}  // namespace

size_t CharacterLength(std::string_view text, size_t at) {
  return DecodeAt(text, at).length;
}

size_t CharactersPrefix(std::string_view text, size_t count) {
  size_t at = 0;
  for (; count > 0 && at < text.size(); --count) at += CharacterLength(text, at);
  return at;
}

size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); at += CharacterLength(text, at)) ++count;
  return count;
}

size_t PreviousCharacterStart(std::string_view text, size_t at) {
  size_t start = 0;
  for (size_t next = 0; next < at && next < text.size(); next += CharacterLength(text, next))
    start = next;
  return start;
}

std::string DisplayName(std::string_view name) {
  std::string shown;
  for (size_t at = 0; at < name.size();) {
    const Decoded d = DecodeAt(name, at);
    shown += d.valid ? GlyphOf(d.character) : '?';
    at += d.length;
  }
  return shown;
}

std::string ValidUtf8(std::string_view text) {
  std::string valid;
  for (size_t at = 0; at < text.size();) {
    const Decoded d = DecodeAt(text, at);
    if (d.valid)
      valid.append(text.substr(at, d.length));
    else
      valid += '?';
    at += d.length;
  }
  return valid;
}

}  // namespace platform
