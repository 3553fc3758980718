// File names as the PC shows them. A host's names are UTF-8 bytes; the PC's screen has the 256
// glyphs of code page 437. A name is shown one glyph per character: the character's own glyph
// where the code page has it (ä, é, ß, box lines), "?" where it has not (CJK, emoji) and "?" for
// each byte that is not part of a valid UTF-8 character. The bytes of the name itself, the ones
// a file is opened by, never change.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// One character of strict UTF-8 at `at` (at < text.size()): no overlong forms, no surrogates,
// nothing above U+10FFFF. A byte that begins no such character is taken alone, not valid.
struct Decoded {
  size_t length;       // bytes taken
  char32_t character;  // valid only when `valid`
  bool valid;
};
Decoded DecodeAt(std::string_view text, size_t at);

// The number of bytes of the character that starts at `at` (at < text.size()): a whole UTF-8
// sequence, or 1 for a byte that begins none (a stray or cut byte counts as one character).
size_t CharacterLength(std::string_view text, size_t at);

// The byte offset just past the first `count` characters (the whole text when it has fewer).
size_t CharactersPrefix(std::string_view text, size_t count);
// The characters in the text.
size_t CharacterCount(std::string_view text);
// The start of the last character that begins before byte `at` (0 stays 0): at a boundary the
// character before it, inside a character that character's own start.
size_t PreviousCharacterStart(std::string_view text, size_t at);

// The name in code page 437, one byte per character, so that a cut of the result by bytes is a
// cut by characters on the screen. Control characters show as "?".
std::string DisplayName(std::string_view name);

// The text with each byte that is not part of a valid UTF-8 character as "?", for a host that
// takes UTF-8 only (a window title): the valid characters stay as they are.
std::string ValidUtf8(std::string_view text);

}  // namespace platform
