// The icon source file: the path rule, the writer's text byte for byte, the editor's reader
// against small fixtures (what it accepts, where it stops, the 16-bit stores), round trips,
// and a written file compiled as C.
#include "icon/icon_source_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "icon/icon_bitmap.h"
#include "platform/dos/dos_files.h"

namespace {

namespace fs = std::filesystem;

// The smile of tests/fixtures/icon/SMILE.C: left plane rows 0-31, then right plane rows 0-31.
const std::vector<uint8_t> kSmile = {
    0,  0, 0, 3,  12,  16, 32, 32, 64,  70,  70, 128, 128, 128, 144, 136, 135, 64,  64, 32, 32, 16,
    12, 3, 0, 0,  1,   3,  1,  0,  128, 255, 0,  0,   0,   192, 48,  8,   4,   4,   2,  98, 98, 3,
    1,  1, 9, 17, 225, 2,  2,  4,  4,   8,   48, 192, 0,   128, 192, 224, 192, 128, 1,  255};

// An Icon holds two planes of 33 bytes: 32 rows and one spare byte. (i / 32) * 33 + i % 32 steps
// over the spare, so value 31 goes to byte 31, value 32 to byte 33 and value 63 to byte 64. Bytes
// 32 and 65 keep what the Icon starts with. rows must hold at least 64 values, since the index is
// not checked.
icon::Icon IconWithRows(const std::vector<uint8_t>& rows) {
  icon::Icon picture;
  for (int i = 0; i < 64; ++i)
    picture.bytes[static_cast<size_t>((i / 32) * 33 + i % 32)] = rows[static_cast<size_t>(i)];
  return picture;
}

// The inverse of IconWithRows. Bytes 32 and 65 are left out, so a test that cares about the spare
// bytes has to check them itself.
std::vector<uint8_t> Rows(const icon::Icon& picture) {
  std::vector<uint8_t> rows;
  for (int i = 0; i < 64; ++i)
    rows.push_back(picture.bytes[static_cast<size_t>((i / 32) * 33 + i % 32)]);
  return rows;
}

// 53 is odd, so the 64 products stay different modulo 256: 7, 60, 113 and so on, with i = 5
// wrapping from 272 to 16. A swapped or shifted row therefore cannot pass unnoticed.
std::vector<uint8_t> DistinctRows() {
  std::vector<uint8_t> rows;
  for (int i = 0; i < 64; ++i) rows.push_back(static_cast<uint8_t>(i * 53 + 7));
  return rows;
}

// Splits at CR LF pairs alone; a lone LF stays inside its line. A blank line comes back as an
// empty string, while a final CR LF adds no extra element, so the count equals the number of line
// ends when the text closes with one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    // The text does not close with CR LF: the remainder still counts as a line.
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// remove only moves the kept characters forward and returns the new end; erase then cuts off the
// leftover tail.
std::string WithLf(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// What the writer handed to its saver. The tests that use it look at the path and text in memory,
// without touching the disk.
struct SavedFile {
  std::string path, bytes;
};

// Runs the writer with a saver that records its arguments and reports success. saved is captured
// by reference and keeps its old content if the saver is not called.
icon::WriteResult WriteTo(const icon::Icon& picture, const std::string& given_path,
                          SavedFile& saved) {
  return icon::WriteIconSourceFile(picture, given_path,
                                   [&](const std::string& path, const std::string& bytes) {
                                     saved = {path, bytes};
                                     return icon::SaveResult{true, ""};
                                   });
}

class IconSourceFileTest : public ::testing::Test {};

// Traced for "  LONGERNAME.TXT": the leading blanks go, the extension goes, the ten letters are
// cut to eight and ".C" is added. Directories and a drive prefix do not count towards the eight, a
// dot in a directory name is no extension, and with several dots just the last part is replaced.
// Letter case in the name is kept.
TEST_F(IconSourceFileTest, PathRuleCutsTheNameAndAlwaysGivesDotC) {
  const struct {
    std::string given, path, name;
  } cases[] = {
      {"C:\\ICONS\\SMILE.ICO", "C:/ICONS/SMILE.C", "SMILE"},
      {"SMILE", "SMILE.C", "SMILE"},
      {"  LONGERNAME.TXT", "LONGERNA.C", "LONGERNA"},
      {"dir/sub\\abcdefghijk", "dir/sub/abcdefgh.C", "abcdefgh"},
      {"icons/Smile.c", "icons/Smile.C", "Smile"},
      {"a.b.c", "a.b.C", "a.b"},
      {"/abs.dir/x.extension", "/abs.dir/x.C", "x"},
      {"D:FOO", "D:FOO.C", "FOO"},
      {"EXACTLY8.C", "EXACTLY8.C", "EXACTLY8"},
  };
  for (const auto& c : cases) {
    const icon::IconFilePath formed = icon::FormIconFilePath(c.given);
    EXPECT_EQ(formed.path, c.path) << c.given;
    EXPECT_EQ(formed.name, c.name) << c.given;
  }
}

TEST_F(IconSourceFileTest, ClearIconIsWrittenByteForByte) {
  SavedFile saved;
  const icon::WriteResult written = WriteTo(icon::Icon{}, "C:\\ICONS\\SMILE.ICO", saved);
  EXPECT_EQ(written.path, "C:/ICONS/SMILE.C");
  EXPECT_TRUE(written.result.ok);
  EXPECT_EQ(saved.path, "C:/ICONS/SMILE.C");

  const std::vector<std::string> lines = Lines(saved.bytes);
  // Fatal on purpose: lines[3] to lines[6] are indexed below and must exist.
  ASSERT_EQ(lines.size(), 20u);
  // The notice lines are ours to word, within the rules that keep the comment intact.
  for (int i = 3; i <= 6; ++i) {
    SCOPED_TRACE(lines[static_cast<size_t>(i)]);
    EXPECT_LT(lines[static_cast<size_t>(i)].size(), 79u);
    EXPECT_FALSE(lines[static_cast<size_t>(i)].empty());
    EXPECT_EQ(lines[static_cast<size_t>(i)].find("*/"), std::string::npos);
    // The reader takes the first line containing "IcnT" as the declaration, and these lines lie
    // within the twelve it searches. The word in a notice would make it look for numbers inside
    // the comment.
    EXPECT_EQ(lines[static_cast<size_t>(i)].find("IcnT"), std::string::npos);
  }
  const std::string zeros = "0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0";
  // The four notice lines are copied from the output itself, so their wording is free while
  // everything around them is fixed.
  const std::string expected =
      "/* =====================================================\r\n"
      "   Icon file SMILE.C for TCXL version 6.0 and above\r\n"
      "    Created by KAV - Ostrell Icon Editor, version 1.04\r\n" +
      lines[3] + "\r\n" + lines[4] + "\r\n" + lines[5] + "\r\n" + lines[6] + "\r\n" +
      "   ===================================================== */\r\n"
      "#include <TCXLico.h>\r\n"
      "\r\n"
      "IcnT  iconSMILE = {\r\n" +
      "   " + zeros + ",\r\n" + "   " + zeros + ",\r\n" + "   " + zeros + ",\r\n" + "   " + zeros +
      ",\r\n" + "   " + zeros + ",\r\n" + "   " + zeros + ",\r\n" + "   " + zeros + ",\r\n" +
      "   " + zeros + "\r\n" + "};\r\n";
  EXPECT_EQ(saved.bytes, expected);
  // Every line end is CR LF; nothing follows the last one.
  EXPECT_EQ(std::count(saved.bytes.begin(), saved.bytes.end(), '\n'), 20);
  EXPECT_EQ(std::count(saved.bytes.begin(), saved.bytes.end(), '\r'), 20);
  for (const auto& line : lines) EXPECT_LT(line.size(), 79u) << line;
}

TEST_F(IconSourceFileTest, ValuesAreLowerCaseHexWithoutLeadingZeros) {
  const struct {
    int value_index;
    uint8_t byte;
    size_t line;  // 0-based
    std::string text;
  } cases[] = {
      {0, 0x80, 11, "   0x80,0x0,0x0,0x0,0x0,0x0,0x0,0x0,"},
      {1, 10, 11, "   0x0,0xa,0x0,0x0,0x0,0x0,0x0,0x0,"},
      {31, 0xa0, 14, "   0x0,0x0,0x0,0x0,0x0,0x0,0x0,0xa0,"},
      {32, 0xff, 15, "   0xff,0x0,0x0,0x0,0x0,0x0,0x0,0x0,"},
      {63, 0x0f, 18, "   0x0,0x0,0x0,0x0,0x0,0x0,0x0,0xf"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> rows(64, 0);
    rows[static_cast<size_t>(c.value_index)] = c.byte;
    // The right plane begins at value 32, which the writer must take from byte 33 and not from the
    // spare byte before it.
    icon::Icon picture = IconWithRows(rows);
    picture.bytes[32] = 0x77;  // spare bytes are never written
    picture.bytes[65] = 0x66;
    SavedFile saved;
    WriteTo(picture, "X", saved);
    EXPECT_EQ(Lines(saved.bytes)[c.line], c.text) << "value " << c.value_index;
    // The rows hold zeros and one case byte, none of them 0x77 or 0x66, so these two texts would
    // betray a spare byte among the values.
    EXPECT_EQ(saved.bytes.find("0x77"), std::string::npos);
    EXPECT_EQ(saved.bytes.find("0x66"), std::string::npos);
  }
}

// The twelve-letter name is cut once to eight letters, and the path, the comment and the
// identifier have to agree on the result.
TEST_F(IconSourceFileTest, LongNameIsCutInTheCommentAndTheIdentifier) {
  SavedFile saved;
  const icon::WriteResult written = WriteTo(icon::Icon{}, "work/ABCDEFGHIJKL.ICON", saved);
  EXPECT_EQ(written.path, "work/ABCDEFGH.C");
  const auto lines = Lines(saved.bytes);
  EXPECT_EQ(lines[1], "   Icon file ABCDEFGH.C for TCXL version 6.0 and above");
  EXPECT_EQ(lines[10], "IcnT  iconABCDEFGH = {");
}

// The path is formed before saving and comes back even on failure, so a caller can name the file
// in its message.
TEST_F(IconSourceFileTest, WriterPassesOnTheSaversFailure) {
  const icon::WriteResult written =
      icon::WriteIconSourceFile(icon::Icon{}, "A.ICO", [](const std::string&, const std::string&) {
        return icon::SaveResult{false, "No space left on device"};
      });
  EXPECT_EQ(written.path, "A.C");
  EXPECT_FALSE(written.result.ok);
  EXPECT_EQ(written.result.error, "No space left on device");
  // An empty std::function would throw if called; the writer has to report a failed result
  // instead.
  EXPECT_FALSE(icon::WriteIconSourceFile(icon::Icon{}, "A.ICO", nullptr).result.ok);
}

// ---- the editor's reader ----

// A file as the writer makes it, with the numbers given (any width), declaration on line 11.
std::string IconText(const std::vector<std::string>& numbers, int comment_lines = 10,
                     const std::string& declaration = "IcnT  iconT = {") {
  std::string text;
  for (int i = 0; i < comment_lines; ++i) text += "// comment " + std::to_string(i) + "\r\n";
  text += declaration + "\r\n";
  for (int group = 0; group < 8; ++group) {
    text += "   ";
    for (int i = 0; i < 8; ++i) {
      text += numbers[static_cast<size_t>(group * 8 + i)];
      // Every number but the last, group 7 item 7, is followed by a comma, including those at a
      // line's end.
      if (group < 7 || i < 7) text += ',';
    }
    text += "\r\n";
  }
  return text + "};\r\n";
}

// Numbers 1 to 64 in order: value i holds i + 1, so a shifted read shows at once.
std::vector<std::string> Counting() {
  std::vector<std::string> numbers;
  char buffer[16];
  for (int i = 1; i <= 64; ++i) {
    // Lower-case hex without leading zeros, as the writer prints it: number 19 becomes "0x13" and
    // stands at index 18. The fixtures search for these exact spellings.
    std::snprintf(buffer, sizeof buffer, "0x%x", i);
    numbers.push_back(buffer);
  }
  return numbers;
}

// Changes the first match alone. Callers include the comma in the pattern where it matters: "0x1,"
// cannot match inside "0x10,". A pattern that is absent fails the test, so a fixture cannot
// silently stay unaltered.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The spare bytes are kept here too, because the high byte of a wide row-31 number ends up in
// them.
struct Loaded {
  bool found;
  std::vector<uint8_t> bytes;  // all 66
};

// As the editor's Load does it: clear the rows, search, read when found.
Loaded Load(const std::string& text, icon::Icon& picture) {
  std::istringstream stream(text);
  const bool found = icon::ReadIconSource(stream, picture);
  // The bytes are copied whether or not a declaration was found, so the failing fixtures can also
  // show that the icon is clear.
  return {found, std::vector<uint8_t>(picture.bytes.begin(), picture.bytes.end())};
}
// Starts from a fresh icon, so nothing carries over from one fixture to the next.
Loaded Load(const std::string& text) {
  icon::Icon picture;
  return Load(text, picture);
}

// 66 bytes from values given by index (0-63 are the rows, "spare" bytes separately).
std::vector<uint8_t> Bytes(const std::map<int, int>& values, int spare0 = 0, int spare1 = 0) {
  std::vector<uint8_t> bytes(66, 0);
  // Rows missing from the map stay 0, which stands for a row the reader never stored. Value 40
  // lands in byte 33 + 8 = 41.
  for (auto [i, v] : values) bytes[static_cast<size_t>((i / 32) * 33 + i % 32)] = uint8_t(v);
  bytes[32] = static_cast<uint8_t>(spare0);
  bytes[65] = static_cast<uint8_t>(spare1);
  return bytes;
}

// first_value and last_value are row indexes, both included; number_of_first is the number held by
// the first of them. CountingFrom(8, 14, 2) gives rows 8 to 14 the numbers 2 to 8.
std::map<int, int> CountingFrom(int first_value, int last_value, int number_of_first) {
  std::map<int, int> values;
  for (int v = first_value; v <= last_value; ++v) values[v] = number_of_first + v - first_value;
  return values;
}

// insert does not replace existing keys, so entries of a win over those of b. The wide-number
// fixture depends on this: its special rows come first and the plain counting fills in the others.
std::map<int, int> Merge(std::map<int, int> a, const std::map<int, int>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST_F(IconSourceFileTest, ReaderFixtures) {
  const std::string counting = IconText(Counting());
  const auto all = CountingFrom(0, 63, 1);
  const std::string long_line(600, 'w');  // 601 characters with its line end: three pieces
  auto wide = Counting();
  wide[5] = "0x3ab";      // its high byte lands in row 6, which row 6's own number overwrites
  wide[31] = "0x1ff";     // left plane row 31: the high byte goes to the spare byte
  // The low 16 bits are 0x2345: row 40 gets 0x45, and the 0x23 in row 41 is then overwritten by
  // that row's own number.
  wide[40] = "0x12345";   // only the low 16 bits are stored
  // The low 16 bits are 0xff02, so 0x02 goes to byte 64 and 0xff to the spare byte 65. No later
  // number overwrites it, hence the 0xff expected there.
  wide[63] = "0xFFFF02";  // right plane row 31
  auto all_on_one_line = std::string("IcnT  iconT = {\n");
  for (int i = 0; i < 64; ++i) all_on_one_line += Counting()[static_cast<size_t>(i)] + ",";
  // Turns the comma after the last number into the closing brace, leaving no semicolon and no line
  // end.
  all_on_one_line.back() = '}';

  const struct {
    const char* name;
    std::string text;
    // Says that a line with "IcnT" was met among the first twelve pieces, not that numbers
    // followed. A file ending on its declaration, or one with the word in an earlier comment, is
    // found and still gives a clear icon.
    bool found;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"as written", counting, true, Bytes(all)},
      {"LF only", WithLf(counting), true, Bytes(all)},
      {"declaration on line 12", IconText(Counting(), 11), true, Bytes(all)},
      {"declaration on line 13", IconText(Counting(), 12), false, Bytes({})},
      {"other letter case", IconText(Counting(), 10, "ICNT  iconT = {"), false, Bytes({})},
      {"other letter case, lower", IconText(Counting(), 10, "icnt  iconT = {"), false, Bytes({})},
      {"storage class and another name", IconText(Counting(), 10, "static IcnT  my_icon = {"), true,
       Bytes(all)},
      // A long line of three pieces and nine short ones fill the twelve lines searched.
      {"long line counts as pieces", long_line + "\r\n" + IconText(Counting(), 9), false,
       Bytes({})},
      {"long line, one line fewer", long_line + "\r\n" + IconText(Counting(), 8), true, Bytes(all)},
      // 252 characters and the line end are one piece; 253 characters leave the line end over.
      {"line of 252 characters", std::string(252, 'w') + "\r\n" + IconText(Counting(), 10), true,
       Bytes(all)},
      {"line of 253 characters", std::string(253, 'w') + "\r\n" + IconText(Counting(), 10), false,
       Bytes({})},
      {"empty file", "", false, Bytes({})},
      {"ends after the declaration line", "IcnT  iconT = {\r\n", true, Bytes({})},
      {"ends on the declaration line", "IcnT  iconT = {", true, Bytes({})},
      // Read 1 keeps row 0; every later read meets the comma where it wants "0x".
      {"blank before a comma", Replace(counting, "0x1,", "0x1 ,"), true, Bytes({{0, 1}})},
      // Read 1 stops at the blank; read 2 skips it, takes 2-8 and stops at the line end
      // inside its group; from read 3 on every read is one line of eight.
      {"blank after a comma in a group", Replace(counting, "0x1,", "0x1, "), true,
       Bytes(Merge(Merge({{0, 1}}, CountingFrom(8, 14, 2)), CountingFrom(16, 63, 9)))},
      {"blank after the group's last comma", Replace(counting, "0x8,", "0x8,  \t"), true,
       Bytes(all)},
      {"blank between 0x and the digits", Replace(counting, "0x2,", "0x \r\n 2,"), true,
       Bytes(all)},
      {"upper-case X stops for good", Replace(counting, "0x13,", "0X13,"), true,
       Bytes(CountingFrom(0, 17, 1))},
      {"decimal number", Replace(counting, "0x9,", "9,"), true, Bytes(CountingFrom(0, 7, 1))},
      // The digits run on into the next number: "0x30" is read, then "x" stops it.
      {"missing comma", Replace(counting, "0x3,", "0x3"), true, Bytes({{0, 1}, {1, 2}, {2, 0x30}})},
      {"upper-case digits and leading zeros", Replace(counting, "0x1,", "0x00Ff,"), true,
       Bytes(Merge({{0, 0xff}}, CountingFrom(1, 63, 2)))},
      {"numbers wider than a byte", IconText(wide), true,
       Bytes(Merge({{5, 0xab}, {31, 0xff}, {40, 0x45}, {63, 0x02}}, all), 0x01, 0xff)},
      {"all values on one line, no closing", all_on_one_line, true, Bytes(all)},
      {"IcnT in a comment above the declaration",
       "/* an IcnT is 64 bytes */\r\n" + IconText(Counting(), 3), true, Bytes({})},
      {"nothing after the values", counting.substr(0, counting.size() - 4), true, Bytes(all)},
      {"file cut inside the values", counting.substr(0, counting.find("0x13")), true,
       Bytes(CountingFrom(0, 17, 1))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded loaded = Load(c.text);
    EXPECT_EQ(loaded.found, c.found);
    EXPECT_EQ(loaded.bytes, c.bytes);
  }
}

// The search and the value reader share one TextReader, so the search must consume the whole
// declaration line, including text after "IcnT"; otherwise the first number read would start in
// the middle of it.
TEST_F(IconSourceFileTest, DeclarationSearchLeavesTheReaderOnTheNextLine) {
  std::istringstream stream("a\r\nb IcnT c\r\nnext\r\n");
  platform::TextReader in(stream);
  ASSERT_TRUE(icon::FindIconDeclaration(in));
  std::string piece;
  ASSERT_TRUE(in.ReadLinePiece(piece, 80));
  // The stream has CR LF here, but the piece ends in LF alone: the reader drops the CR.
  EXPECT_EQ(piece, "next\n");
}

TEST_F(IconSourceFileTest, WriteThenReadGivesBackTheRowsAndClearSpareBytes) {
  std::vector<uint8_t> inverted(64, 0xff);
  const std::vector<uint8_t> pictures[] = {std::vector<uint8_t>(64, 0), inverted, kSmile,
                                           DistinctRows()};
  for (const auto& picture : pictures) {
    for (bool lf_only : {false, true}) {
      SavedFile saved;
      WriteTo(IconWithRows(picture), "C:\\ICONS\\SMILE.ICO", saved);
      // The target starts with 0x5a in its rows and 0xee in its spare bytes, so a row or spare
      // byte the reader fails to set would show. A fresh icon would hide that behind its zeros.
      icon::Icon target = IconWithRows(std::vector<uint8_t>(64, 0x5a));
      target.bytes[32] = 0xee;
      target.bytes[65] = 0xee;
      const Loaded loaded = Load(lf_only ? WithLf(saved.bytes) : saved.bytes, target);
      EXPECT_TRUE(loaded.found);
      EXPECT_EQ(Rows(target), picture);
      // The written numbers fit in one byte, so no high byte may remain in the spare after row 31
      // or row 63.
      EXPECT_EQ(target.bytes[32], 0);
      EXPECT_EQ(target.bytes[65], 0);
    }
  }
}

// Binary mode keeps CR LF as it is on disk, which the byte comparisons need. A file that cannot be
// opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(IconSourceFileTest, FixtureFilesReadAndTheWriterReproducesThem) {
  const std::string dir = std::string(KAV_FIXTURES_DIR) + "/icon/";
  for (const char* name : {"SMILE.C", "smile_lf.c"}) {
    SCOPED_TRACE(name);
    icon::Icon loaded_icon;
    const Loaded loaded = Load(ReadFile(dir + name), loaded_icon);
    EXPECT_TRUE(loaded.found);
    // Both fixtures must give the same picture, whatever their line ends.
    EXPECT_EQ(Rows(loaded_icon), kSmile);
  }
  SavedFile saved;
  WriteTo(IconWithRows(kSmile), "C:\\ICONS\\SMILE.ICO", saved);
  // This fixes the complete text, including the notice lines whose wording the clear-icon test
  // leaves open; changing a notice means updating SMILE.C too.
  EXPECT_EQ(saved.bytes, ReadFile(dir + "SMILE.C"));
}

// Owns a directory for the lifetime of the object, so it disappears even when a fatal assertion
// leaves the test early.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kav-icon-XXXXXX").string();
    // mkdtemp replaces the X characters in the string's own buffer, so pattern then holds the real
    // name. On failure the path is empty, and callers must check that before building paths from
    // it.
    path_ = ::mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempDir() {
    // The overload taking an error code reports failure without throwing, as a destructor must not
    // throw.
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// popen captures standard output alone, so the command has to redirect its errors with 2>&1 for
// them to appear here. status is the raw wait status from pclose: 0 for a clean exit, otherwise
// nonzero, and -1 when the shell could not be started.
std::string CompilerOutput(const std::string& command, int& status) {
  FILE* compiler = ::popen(command.c_str(), "r");
  if (compiler == nullptr) {
    status = -1;
    return "popen failed";
  }
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, compiler)) output += buffer;
  // The output is read to its end first; closing earlier could break the compiler's pipe while it
  // is still writing.
  status = ::pclose(compiler);
  return output;
}

// Names that are not C identifiers (a "-", a leading blank, a dot, letters beyond ASCII) still
// make a file that compiles, and whose comment is plain ASCII: only the identifier is mended,
// and the comment names the file in ASCII.
TEST_F(IconSourceFileTest, WrittenFileCompilesAsC) {
  // file keeps the original bytes on disk, while comment and identifier are their ASCII forms. The
  // literals are split before "E" because a C++ hex escape would otherwise take that letter as
  // another digit.
  const struct {
    std::string given, file, comment, identifier;
  } cases[] = {
      {"SMILE.ICO", "SMILE.C", "SMILE.C", "iconSMILE"},
      {"MY-ICON.ICO", "MY-ICON.C", "MY-ICON.C", "iconMY_ICON"},
      {"sub/ LEAD", " LEAD.C", " LEAD.C", "icon_LEAD"},
      {"A.B.C", "A.B.C", "A.B.C", "iconA_B"},
      {"STRA\xC3\x9F"
       "E",
       "STRA\xC3\x9F"
       "E.C",
       "STRA\\u00dfE.C", "iconSTRA_u00dfE"},
      {"caf\xC3\xA9", "caf\xC3\xA9.C", "caf\\u00e9.C", "iconcaf_u00e9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80.C", "\\U0001f600.C", "icon_U0001f600"},
      {"9LIVES", "9LIVES.C", "9LIVES.C", "icon9LIVES"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    TempDir dir;
    // With an empty path the files below would be placed at the root of the file system.
    ASSERT_FALSE(dir.path().empty());
    // Needed by the "sub/ LEAD" case. Its blank survives because it does not stand at the front of
    // the whole path.
    fs::create_directory(dir.path() + "/sub");
    const icon::WriteResult written = icon::WriteIconSourceFile(
        IconWithRows(DistinctRows()), dir.path() + "/" + c.given,
        [](const std::string& path, const std::string& bytes) {
          const auto replaced = platform::ReplaceFileAtomically(path, bytes);
          return icon::SaveResult{replaced.ok, replaced.error};
        });
    ASSERT_TRUE(written.result.ok) << written.result.error;
    const std::string folder = dir.path() + (c.given.starts_with("sub/") ? "/sub/" : "/");
    ASSERT_EQ(written.path, folder + c.file);
    // The comment names the file on disk in ASCII; the declaration uses the mended identifier.
    const auto lines = Lines(ReadFile(written.path));
    EXPECT_EQ(lines[1], "   Icon file " + c.comment + " for TCXL version 6.0 and above");
    EXPECT_EQ(lines[10], "IcnT  " + c.identifier + " = {");

    // Through a wrapper, so the compiler also checks the identifier and the array's size.
    {
      // The inner block closes the stream at its end, so the wrapper is on disk before the
      // compiler opens it.
      std::ofstream wrapper(dir.path() + "/wrapper.c");
      // The include names the file relative to the temporary directory, which is one of the
      // compiler's -I paths. The size is 64 and not 66 because the two spare bytes are not
      // written.
      wrapper << "#include \"" << written.path.substr(dir.path().size() + 1) << "\"\n"
              << "_Static_assert(sizeof " << c.identifier << " == 64, \"an icon is 64 bytes\");\n";
    }
    // With these flags a mere warning also gives a nonzero status; -fsyntax-only checks the code
    // without producing an object file. The fixtures directory is searched too, for the header the
    // written file includes.
    const std::string command = "cc -x c -std=c11 -pedantic-errors -Wall -Werror -fsyntax-only -I" +
                                std::string(KAV_FIXTURES_DIR) + " -I" + dir.path() + " " +
                                dir.path() + "/wrapper.c 2>&1";
    int status = 0;
    const std::string output = CompilerOutput(command, status);
    EXPECT_EQ(status, 0) << command << "\n" << output;

    // And the file on disk reads back through the file services.
    platform::OpenResult opened = platform::OpenForReading(written.path, icon::kIconFileReadLimit);
    // The stream is dereferenced two lines further on, so a failed open has to end the test here.
    ASSERT_TRUE(opened.stream) << opened.error;
    icon::Icon read_back;
    // The same reader must serve both calls: the value read continues where the declaration search
    // stopped.
    platform::TextReader in(*opened.stream);
    ASSERT_TRUE(icon::FindIconDeclaration(in));
    icon::ReadIconValues(in, read_back);
    EXPECT_EQ(Rows(read_back), DistinctRows());
  }
}

// Letters, digits and underscores stay; another ASCII character becomes one underscore. A
// character beyond ASCII becomes "_u" and its code, so the three bytes E2 82 AC followed by "5"
// give "icon_u20ac5". A byte that is not valid UTF-8 becomes "_x" and two hex digits. The "icon"
// prefix lets a name start with a digit or be empty.
TEST_F(IconSourceFileTest, IdentifierKeepsEveryCharacterThatCanStandInIt) {
  const struct {
    std::string name, identifier;
  } cases[] = {
      {"SMILE", "iconSMILE"},
      {"Smile_2", "iconSmile_2"},
      {"", "icon"},
      {"MY-ICON", "iconMY_ICON"},
      {" A B", "icon_A_B"},
      {"a+b=c", "icona_b_c"},
      // Beyond ASCII, each character by its code, so that names stay apart.
      {"\xC3\xA4\xC3\xA9", "icon_u00e4_u00e9"},
      {"\xC3\xA9\xC3\xA4", "icon_u00e9_u00e4"},
      {"\xE2\x82\xAC"
       "5",
       "icon_u20ac5"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "icon_u65e5_u672c"},
      {"\x80x", "icon_x80x"},
      {"\xC3", "icon_xc3"},
  };
  for (const auto& c : cases) EXPECT_EQ(icon::IconIdentifier(c.name), c.identifier) << c.name;
}

// A backslash is doubled so that it cannot be mistaken for the start of an escape, and a line feed
// is written as \x0a so that the name stays on one comment line. The name is not shortened here:
// "longfilename.c" comes back whole.
TEST_F(IconSourceFileTest, FileNameInTheCommentIsPlainAscii) {
  const struct {
    std::string file, shown;
  } cases[] = {
      {"SMILE.C", "SMILE.C"},
      {"longfilename.c", "longfilename.c"},
      {"caf\xC3\xA9.c", "caf\\u00e9.c"},
      {"odd\\name.c", "odd\\\\name.c"},
      {"two\nlines.c", "two\\x0alines.c"},
      {"bad\xFF.c", "bad\\xff.c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(icon::AsciiFileName(c.file), c.shown) << c.file;
    const auto lines = Lines(icon::IconSourceText(icon::Icon{}, "NAME", c.file));
    EXPECT_EQ(lines[1], "   Icon file " + c.shown + " for TCXL version 6.0 and above");
    // The identifier follows the name argument and not the file name, so it stays the same in
    // every case.
    EXPECT_EQ(lines[10], "IcnT  iconNAME = {");
  }
}

}  // namespace
