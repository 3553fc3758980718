// File names shown in the PC's code page: one glyph a character, "?" where the code page has
// none and for every byte that is not valid UTF-8; and the character steps a name field takes.
#include "platform/dos/display_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DisplayName, OneGlyphACharacter) {
  const struct {
    const char* what;
    std::string name, shown;
  } cases[] = {
      {"ASCII", "SMILE.C", "SMILE.C"},
      {"blanks and signs", "my icon-2 (old).c", "my icon-2 (old).c"},
      {"sharp s",
       "STRA\xC3\x9F"
       "E.C",
       "STRA\xE1"
       "E.C"},
      {"Latin-1 letters", "\xC3\x84rger caf\xC3\xA9 \xC3\xB1", "\x8Erger caf\x82 \xA4"},
      {"upper-case accents", "\xC3\x89T\xC3\x89", "\x90T\x90"},
      {"box line and shade", "\xE2\x94\x80\xE2\x96\x91", "\xC4\xB0"},
      {"Greek the code page has", "\xCF\x80 \xCE\xA3 \xCE\xB2", "\xE3 \xE4 \xE1"},
      {"symbols of the low glyphs",
       "\xC2\xA7"
       "1 \xE2\x99\xAA \xE2\x8C\x82",
       "\x15"
       "1 \x0D \x7F"},
      {"no-break space",
       "a\xC2\xA0"
       "b",
       "a\xFF"
       "b"},
      {"Latin-1 letters the code page lacks", "\xC3\x95\xC3\x98", "??"},
      {"CJK", "\xE6\x97\xA5\xE6\x9C\xAC.C", "??.C"},
      {"emoji", "\xF0\x9F\x98\x80 smile.c", "? smile.c"},
      {"control characters",
       "a\x01"
       "b\x7F"
       "c\n",
       "a?b?c?"},
      {"a byte that starts nothing", "bad\xFF.C", "bad?.C"},
      {"a stray continuation byte", "x\x80y", "x?y"},
      {"a cut sequence", "\xE2\x82x\xC3", "??x?"},
      {"an overlong slash", "\xC0\xAF", "??"},
      {"a surrogate", "\xED\xA0\x80", "???"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"the last character there is", "\xF4\x8F\xBF\xBF", "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::DisplayName(c.name), c.shown);
    EXPECT_EQ(platform::CharacterCount(c.name), c.shown.size());
    // For a UTF-8 host: the valid characters kept, the rest one "?" a byte, as shown.
    const std::string valid = platform::ValidUtf8(c.name);
    EXPECT_EQ(platform::DisplayName(valid), c.shown);
    if (c.shown.find('?') == std::string::npos) {
      EXPECT_EQ(valid, c.name);
    }
  }
  EXPECT_EQ(platform::ValidUtf8("BAD\xFF\xC3\x9F\xE6\x97.C"), "BAD?\xC3\x9F??.C");
}

// Stepping through "aß日😀" + a stray byte, forwards and back, lands on each character's start.
TEST(DisplayName, CharacterSteps) {
  const std::string text = "a\xC3\x9F\xE6\x97\xA5\xF0\x9F\x98\x80\x80";
  const size_t starts[] = {0, 1, 3, 6, 10, 11};
  for (size_t i = 0; i + 1 < std::size(starts); ++i) {
    EXPECT_EQ(platform::CharacterLength(text, starts[i]), starts[i + 1] - starts[i]) << i;
    EXPECT_EQ(platform::PreviousCharacterStart(text, starts[i + 1]), starts[i]) << i;
    EXPECT_EQ(platform::CharactersPrefix(text, i), starts[i]) << i;
  }
  EXPECT_EQ(platform::PreviousCharacterStart(text, 0), 0u);
  EXPECT_EQ(platform::PreviousCharacterStart(text, 8), 6u);  // inside the emoji: its start
  EXPECT_EQ(platform::CharactersPrefix(text, 99), text.size());
}

}  // namespace
