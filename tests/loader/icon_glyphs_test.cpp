// The loader's reading rules and the placement of the icon in the glyph buffer: the offsets for
// the usual character heights, where a high byte lands, and the cases in which the loader's
// reader differs from the editor's (79-character pieces, one formatted read per value).
#include "loader/icon_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "icon/icon_bitmap.h"
#include "icon/icon_source_file.h"
#include "platform/dos/dos_text_reader.h"

namespace {

using loader::GlyphBuffer;

// 64 distinct row values, none zero: left plane rows 0-31, then right plane rows 0-31.
std::vector<int> DistinctValues() {
  std::vector<int> values;
  for (int i = 0; i < 64; ++i) values.push_back((i * 53 + 7) % 255 + 1);
  return values;
}

std::string Hex(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
  return text;
}

// The declaration and the eight value lines as the editor's writer lays them out.
std::string IconText(const std::vector<std::string>& values) {
  std::string text = "#include <TCXLico.h>\r\n\r\nIcnT  iconTEST = {\r\n";
  for (int line = 0; line < 8; ++line) {
    text += "   ";
    for (int i = 0; i < 8; ++i) {
      const int n = line * 8 + i;
      text += values[static_cast<size_t>(n)] + (n == 63 ? "" : ",");
    }
    text += "\r\n";
  }
  return text + "};\r\n";
}

std::vector<std::string> HexValues(const std::vector<int>& values) {
  std::vector<std::string> texts;
  for (int v : values) texts.push_back(Hex(v));
  return texts;
}

// Searches and reads `text` as the loader does; the search must succeed.
GlyphBuffer ReadIcon(const std::string& text, int h) {
  std::istringstream in(text);
  platform::TextReader reader(in);
  GlyphBuffer glyphs{};
  EXPECT_TRUE(loader::FindIconLine(reader));
  loader::ReadGlyphValues(reader, h, glyphs);
  return glyphs;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// --- Placement --------------------------------------------------------------------------------

struct PlacementCase {
  int h;
  int left_first;   // buffer byte of left row 0
  int right_first;  // buffer byte of right row 0
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
  *out << "h " << c.h;
}

class PlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, HalvesCentredInTheirColumnsAndEverythingElseBlank) {
  const PlacementCase c = GetParam();
  const std::vector<int> values = DistinctValues();
  const GlyphBuffer glyphs = ReadIcon(IconText(HexValues(values)), c.h);

  std::vector<int> expected(loader::kGlyphBufferBytes, 0);
  for (int r = 0; r < 32; ++r) {
    expected[static_cast<size_t>(c.left_first + r)] = values[static_cast<size_t>(r)];
    expected[static_cast<size_t>(c.right_first + r)] = values[static_cast<size_t>(32 + r)];
  }
  for (size_t i = 0; i < glyphs.size(); ++i) EXPECT_EQ(glyphs[i], expected[i]) << "byte " << i;
  EXPECT_EQ(loader::LeftStart(c.h), c.left_first);
  EXPECT_EQ(loader::RightStart(c.h), c.right_first);
}

INSTANTIATE_TEST_SUITE_P(Heights, PlacementTest,
                         testing::Values(PlacementCase{8, 0, 32}, PlacementCase{14, 12, 68},
                                         PlacementCase{16, 16, 80}, PlacementCase{32, 48, 176}),
                         [](const auto& info) { return "h" + std::to_string(info.param.h); });

TEST(Placement, EgaHeightInGlyphTerms) {
  const std::vector<int> values = DistinctValues();
  const GlyphBuffer glyphs = ReadIcon(IconText(HexValues(values)), 14);
  auto line = [&](int glyph, int y) { return glyphs[static_cast<size_t>((glyph - 220) * 14 + y)]; };
  // Glyph 220: rows 0 and 1 on its last two scan lines; 223: rows 30 and 31 on its first two.
  for (int y = 0; y < 12; ++y) EXPECT_EQ(line(220, y), 0) << y;
  EXPECT_EQ(line(220, 12), values[0]);
  EXPECT_EQ(line(220, 13), values[1]);
  EXPECT_EQ(line(221, 0), values[2]);
  EXPECT_EQ(line(222, 13), values[29]);
  EXPECT_EQ(line(223, 0), values[30]);
  EXPECT_EQ(line(223, 1), values[31]);
  for (int y = 2; y < 14; ++y) EXPECT_EQ(line(223, y), 0) << y;
  EXPECT_EQ(line(224, 12), values[32]);
  EXPECT_EQ(line(227, 1), values[63]);
}

// --- 16-bit stores ----------------------------------------------------------------------------

TEST(Stores, HighByteOfRow31LandsInTheScanLineBelowTheHalf) {
  std::vector<std::string> values = HexValues(DistinctValues());
  values[31] = "0x1ff";
  values[63] = "0xabcd";
  values[5] = "0x12345";  // wider than 16 bits: 0x2345 is stored
  const GlyphBuffer glyphs = ReadIcon(IconText(values), 16);
  const std::vector<int> distinct = DistinctValues();
  EXPECT_EQ(glyphs[16 + 31], 0xff);
  EXPECT_EQ(glyphs[16 + 32], 0x01);  // first blank line below the left half
  EXPECT_EQ(glyphs[80 + 31], 0xcd);
  EXPECT_EQ(glyphs[80 + 32], 0xab);
  EXPECT_EQ(glyphs[16 + 5], 0x45);
  EXPECT_EQ(glyphs[16 + 6], distinct[6]);  // row 6's own number replaced the high byte 0x23
}

TEST(Stores, HighByteOfLastLeftRowIsReplacedByRightRow0WhenTheHalvesTouch) {
  std::vector<std::string> values = HexValues(DistinctValues());
  values[31] = "0x7f80";
  const GlyphBuffer glyphs = ReadIcon(IconText(values), 8);
  EXPECT_EQ(glyphs[31], 0x80);
  EXPECT_EQ(glyphs[32], DistinctValues()[32]);
}

TEST(Stores, HighByteStaysWhenTheNextRowGetsNoNumber) {
  std::vector<std::string> values = HexValues(DistinctValues());
  values[3] = "0x1a2 ";  // stops every later read: row 4 keeps what row 3's store put there
  const GlyphBuffer glyphs = ReadIcon(IconText(values), 8);
  EXPECT_EQ(glyphs[3], 0xa2);
  EXPECT_EQ(glyphs[4], 0x01);
  for (size_t i = 5; i < glyphs.size(); ++i) EXPECT_EQ(glyphs[i], 0) << i;
}

TEST(Stores, HeightOutside8To32StoresNothing) {
  // Below 8 the left half would start before the buffer, above 32 end after it.
  for (const int h : {0, 7, 33, 255}) {
    const GlyphBuffer glyphs = ReadIcon(IconText(HexValues(DistinctValues())), h);
    EXPECT_TRUE(std::all_of(glyphs.begin(), glyphs.end(), [](uint8_t b) { return b == 0; }))
        << "h " << h;
  }
}

// --- Reading cases ----------------------------------------------------------------------------

// Rows `count` rows from `first_row` get the values from `first_value` on (-1: stay 0).
struct RowRun {
  int first_row;
  int count;
  int first_value;
};

struct ReadingCase {
  const char* name;
  std::string text;
  std::vector<RowRun> expected;  // h = 8, so row n of the 64 is buffer byte n
};

std::vector<ReadingCase> ReadingCases() {
  // Row 1's value is 0x3d.
  const std::string writer = IconText(HexValues(DistinctValues()));
  const std::string first = Hex(DistinctValues()[0]);
  std::string one_line = writer;
  for (size_t at; (at = one_line.find(",\r\n   ")) != std::string::npos;) one_line.erase(at + 1, 5);
  return {
      {"WritersLayout", writer, {{0, 64, 0}}},
      {"BlankBeforeACommaStopsForGood",
       Replace(writer, first + ",", first + " ,"),
       {{0, 1, 0}, {1, 63, -1}}},
      // Row 0 is read; rows 1-7 fail at the blank, which the next group's "\n" skips; the group
      // that then meets a line end where "0x" should stand loses its last row.
      {"BlankAfterACommaShiftsRows",
       Replace(writer, first + ",", first + ", "),
       {{0, 1, 0}, {1, 7, -1}, {8, 7, 1}, {15, 1, -1}, {16, 48, 8}}},
      {"UpperCaseXStopsEverything", Replace(writer, first, "0X" + first.substr(2)), {{0, 64, -1}}},
      {"DecimalNumberStopsEverything", Replace(writer, first + ",", "12,"), {{0, 64, -1}}},
      {"UpperCaseDigitsAndLeadingZerosRead", Replace(writer, "0x3d,", "0x003D,"), {{0, 64, 0}}},
      {"AllValuesOnOneLine", one_line, {{0, 64, 0}}},
      {"ValuesAfterBlankLinesAndTabs", Replace(writer, "{\r\n", "{\r\n\r\n\t\r\n"), {{0, 64, 0}}},
      {"NothingAfterTheDeclaration", "IcnT  iconTEST = {\r\n", {{0, 64, -1}}},
      {"IcnTInACommentAboveTheDeclaration", "/* an IcnT icon */\r\n" + writer, {{0, 64, -1}}},
  };
}

void PrintTo(const ReadingCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadingTest : public testing::TestWithParam<ReadingCase> {};

TEST_P(ReadingTest, RowsAsExpected) {
  const ReadingCase& c = GetParam();
  const std::vector<int> values = DistinctValues();
  std::vector<int> expected(loader::kGlyphBufferBytes, 0);
  for (const RowRun& run : c.expected) {
    for (int i = 0; i < run.count; ++i) {
      expected[static_cast<size_t>(run.first_row + i)] =
          run.first_value < 0 ? 0 : values[static_cast<size_t>(run.first_value + i)];
    }
  }
  const GlyphBuffer glyphs = ReadIcon(c.text, 8);
  for (size_t i = 0; i < glyphs.size(); ++i) EXPECT_EQ(glyphs[i], expected[i]) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadingTest, testing::ValuesIn(ReadingCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The search: 79-character pieces against the editor's 253 -------------------------------

struct SearchCase {
  const char* name;
  std::string before;  // the lines before the declaration
  bool loader_finds;
  bool editor_finds;
};

std::string ShortLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "/* line " + std::to_string(i + 1) + " */\r\n";
  return text;
}

std::vector<SearchCase> SearchCases() {
  return {
      {"DeclarationOnLine12", ShortLines(11), true, true},
      {"DeclarationOnLine13", ShortLines(12), false, false},
      // 78 characters and the line end fit one piece of 79; one more character does not.
      {"Line78CharactersCrLfIsOnePiece", ShortLines(10) + std::string(78, 'x') + "\r\n", true,
       true},
      {"Line78CharactersLfIsOnePiece", ShortLines(10) + std::string(78, 'x') + "\n", true, true},
      {"Line79CharactersIsTwoPieces", ShortLines(10) + std::string(79, 'x') + "\r\n", false, true},
      {"Line160CharactersIsThreePieces", ShortLines(9) + std::string(160, 'x') + "\r\n", false,
       true},
      {"Line160CharactersWithRoomToSpare", ShortLines(8) + std::string(160, 'x') + "\r\n", true,
       true},
  };
}

void PrintTo(const SearchCase& c, std::ostream* out) {
  *out << c.name;
}

class SearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(SearchTest, LoaderAndEditorAsExpected) {
  const SearchCase& c = GetParam();
  const std::string text = c.before + "IcnT  iconTEST = {\r\n   0x1,\r\n";
  {
    std::istringstream in(text);
    platform::TextReader reader(in);
    EXPECT_EQ(loader::FindIconLine(reader), c.loader_finds);
  }
  {
    std::istringstream in(text);
    platform::TextReader reader(in);
    EXPECT_EQ(icon::FindIconDeclaration(reader), c.editor_finds);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, SearchTest, testing::ValuesIn(SearchCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Search, CaseSensitiveAndEndsWithTheFile) {
  for (const std::string text : {"", "\r\n", "icnt  iconX = {\r\n", "ICNT\r\nIcNt\r\n"}) {
    std::istringstream in(text);
    platform::TextReader reader(in);
    EXPECT_FALSE(loader::FindIconLine(reader)) << text;
  }
}

TEST(Search, ValuesStartRightAfterThePieceThatHeldIcnT) {
  // The declaration line is longer than a piece: what follows "IcnT" in the next piece is read
  // as value text, where the editor would have skipped the whole line. Blanks there are harmless.
  const std::vector<int> values = DistinctValues();
  const std::string blanks =
      Replace(IconText(HexValues(values)), "{\r\n", "{" + std::string(90, ' ') + "\r\n");
  EXPECT_EQ(ReadIcon(blanks, 8)[63], values[63]);
  const std::string comment =
      Replace(IconText(HexValues(values)), "{\r\n", "{" + std::string(70, ' ') + "/* x */\r\n");
  const GlyphBuffer glyphs = ReadIcon(comment, 8);
  EXPECT_TRUE(std::all_of(glyphs.begin(), glyphs.end(), [](uint8_t b) { return b == 0; }));
}

// --- The editor's writer ----------------------------------------------------------------------

TEST(WriterFile, LoadsExactlyForEveryHeight) {
  const std::vector<int> values = DistinctValues();
  icon::Icon picture;
  for (int i = 0; i < 64; ++i)
    picture.bytes[icon::ByteOfFileValue(i)] = static_cast<uint8_t>(values[static_cast<size_t>(i)]);
  const std::string text = icon::IconSourceText(picture, "SMILE");
  for (int h = loader::kSmallestHeight; h <= loader::kLargestHeight; ++h) {
    const GlyphBuffer glyphs = ReadIcon(text, h);
    std::vector<int> expected(loader::kGlyphBufferBytes, 0);
    for (int r = 0; r < 32; ++r) {
      expected[static_cast<size_t>(2 * h - 16 + r)] = values[static_cast<size_t>(r)];
      expected[static_cast<size_t>(6 * h - 16 + r)] = values[static_cast<size_t>(32 + r)];
    }
    for (size_t i = 0; i < glyphs.size(); ++i) {
      ASSERT_EQ(glyphs[i], expected[i]) << "h " << h << " byte " << i;
    }
  }
}

}  // namespace
