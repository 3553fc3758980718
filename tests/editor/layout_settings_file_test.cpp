// KAV.CFG, the layout settings file: partial fill up to the first missing, malformed or
// out-of-range number, the one line the writer makes, and writer and reader agreeing.
#include "editor/layout_settings_file.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Values = std::array<int16_t, 10>;
// What a fresh LayoutSettings must hold: the "empty" case reads nothing and compares with these. A
// change of a default has to be made here and in the writer's expected text.
const Values kDefaults = {105, 22, 15, 125, 280, 22, 280, 75, 5, 25};

// Starts from fresh settings, so a slot the reader doesn't reach shows its default.
Values Read(const std::string& text) {
  std::istringstream in(text);
  editor::LayoutSettings settings;
  editor::ReadLayoutSettings(in, settings);
  return settings.values;
}

// Overwrites from the front: DefaultsWith({300, 22}) is 300, 22, 15, 125 and so on. Takes ten
// values at most.
Values DefaultsWith(std::initializer_list<int16_t> first) {
  Values values = kDefaults;
  size_t i = 0;
  for (int16_t v : first) values[i++] = v;
  return values;
}

// The first bad number ends the reading; good ones after it are not picked up. "1 2 3 x 5 6" keeps
// 1, 2, 3 and leaves the fourth slot at 125, and "40 32768 1" stops at 32768, one above the
// int16_t limit.
TEST(LayoutSettingsTest, ReadingFillsUpToTheFirstBadNumber) {
  const struct {
    const char* name;
    // A std::string with its length, so that the binary case can hold a zero byte.
    std::string text;
    Values expected;
  } cases[] = {
      {"two numbers", "300 22\r\n", DefaultsWith({300, 22})},
      {"ten lines",
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"LF and tabs", "\t1\n\n 2\t3 4 5 6 7 8 9 10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"empty", "", kDefaults},
      {"only white space", " \r\n\t", kDefaults},
      {"signs", "-5 +6 -0", DefaultsWith({-5, 6, 0})},
      {"malformed in the middle", "1 2 3 x 5 6", DefaultsWith({1, 2, 3})},
      {"a sign alone", "1 - 2", DefaultsWith({1})},
      {"a number running into text", "7 8abc 9", DefaultsWith({7, 8})},
      {"16-bit edges", "-32768 32767", DefaultsWith({-32768, 32767})},
      {"above 16 bits", "40 32768 1", DefaultsWith({40})},
      {"below 16 bits", "-32769 1", kDefaults},
      {"far above 32 bits", "99999999999 1", kDefaults},
      {"what follows the tenth is ignored",
       "1 2 3 4 5 6 7 8 9 10 11 junk",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"comma separated", "1,2", DefaultsWith({1})},
      {"binary junk", std::string("\0\xff\x01", 3), kDefaults},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.text), c.expected) << c.name;
  }
}

TEST(LayoutSettingsTest, ReadingLeavesTheRestAsTheyWere) {
  std::istringstream in("9 8");
  editor::LayoutSettings settings;
  // -1 is no default, so a reader that first reset the settings would show here: the third slot
  // would be 15.
  settings.values.fill(-1);
  editor::ReadLayoutSettings(in, settings);
  EXPECT_EQ(settings.values, (Values{9, 8, -1, -1, -1, -1, -1, -1, -1, -1}));
}

TEST(LayoutSettingsTest, WriterMakesOneCrLfLine) {
  EXPECT_EQ(editor::LayoutSettingsText({}), "105 22 15 125 280 22 280 75 5 25\r\n");
  editor::LayoutSettings settings;
  // Both ends of the 16-bit range, zero and a negative number, so the round trip below also covers
  // signs and the widest numbers.
  settings.values = {-32768, 32767, 0, -1, 477, 22, 280, 75, 5, 25};
  EXPECT_EQ(editor::LayoutSettingsText(settings), "-32768 32767 0 -1 477 22 280 75 5 25\r\n");
  EXPECT_EQ(Read(editor::LayoutSettingsText(settings)), settings.values);
}

TEST(LayoutSettingsTest, FixtureFilesRead) {
  const std::string dir = std::string(KAV_FIXTURES_DIR) + "/editor/";
  std::ifstream defaults(dir + "KAV.CFG", std::ios::binary);
  editor::LayoutSettings settings;
  // Cleared so that the defaults compared below must come out of the file and not from the
  // constructor.
  settings.values.fill(0);
  editor::ReadLayoutSettings(defaults, settings);
  EXPECT_EQ(settings.values, kDefaults);
  std::ifstream ten_lines(dir + "kav_ten_lines.cfg", std::ios::binary);
  // The settings still hold the defaults from the first file; 300 and -15 show that this one was
  // read.
  editor::ReadLayoutSettings(ten_lines, settings);
  EXPECT_EQ(settings.values, (Values{300, 22, -15, 125, 280, 22, 280, 75, 5, 25}));
}

}  // namespace
