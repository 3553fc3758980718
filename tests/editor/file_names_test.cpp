// File names that are not ASCII: the Load dialog lists them as their characters, a pick there
// loads the file by its own bytes, the FilePanel shows the name's glyphs, and Save writes the
// same file back without making another, which names itself in plain ASCII.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/editor/file_flow.h"
#include "toolkit/session.h"

namespace kav_test {
namespace {

struct NamedFile {
  const char* what;
  std::string file;        // the name on disk
  std::string listed;      // the dialog's row, one glyph code a character
  std::string panel;       // the FilePanel's name
  std::string comment;     // line 2's name for the file, in ASCII
  std::string identifier;  // the variable the file declares
  std::string title = "";  // the title's name when not the file's own: a title is UTF-8
};

void PrintTo(const NamedFile& c, std::ostream* os) {
  *os << c.what;
}

const std::string kUmlauts = "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F";
const std::string kUmlautGlyphs = "\x8E\x99\x9A\x84\x94\x81\xE1";

const std::string kUmlautsInC = "\\u00c4\\u00d6\\u00dc\\u00e4\\u00f6\\u00fc\\u00df";
const std::string kUmlautsInIdentifier = "_u00c4_u00d6_u00dc_u00e4_u00f6_u00fc_u00df";

const NamedFile kNames[] = {
    {"SharpS",
     "STRA\xC3\x9F"
     "E.C",
     "STRA\xE1"
     "E.C",
     "STRA\xE1"
     "E",
     "STRA\\u00dfE.C", "iconSTRA_u00dfE"},
    {"EightLettersInFifteenBytes", "X" + kUmlauts + ".C", "X" + kUmlautGlyphs + ".C",
     "X" + kUmlautGlyphs, "X" + kUmlautsInC + ".C", "iconX" + kUmlautsInIdentifier},
    // The file keeps its nine letters, and the comment names it so; the identifier is the
    // path rule's eight.
    {"NineLettersThePanelShowsEight", "X" + kUmlauts + "Y.C", "X" + kUmlautGlyphs + "Y.C",
     "X" + kUmlautGlyphs, "X" + kUmlautsInC + "Y.C", "iconX" + kUmlautsInIdentifier},
    {"Cjk", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.C", "???.C", "???", "\\u65e5\\u672c\\u8a9e.C",
     "icon_u65e5_u672c_u8a9e"},
    {"Emoji", "\xF0\x9F\x98\x80.C", "?.C", "?", "\\U0001f600.C", "icon_U0001f600"},
    {"InvalidBytes", "BAD\xFF\xFE.C", "BAD??.C", "BAD??", "BAD\\xff\\xfe.C", "iconBAD_xff_xfe",
     "BAD??.C"},
};

class FileNamesTest : public KavTest, public ::testing::WithParamInterface<NamedFile> {
 public:
  void SetUp() override {
    KavTest::SetUp();
    fs::copy_file(fs::path(KAV_FIXTURES_DIR) / "editor" / "SMILE.C", dir_ / GetParam().file);
    StartKav();
  }
};

TEST_P(FileNamesTest, ListedLoadedShownAndSavedUnderItsOwnBytes) {
  const NamedFile& c = GetParam();
  ChooseFile('l');
  const toolkit::FrameHandle dialog = toolkit::NewestFileDialog();
  ASSERT_NE(dialog, nullptr);
  const toolkit::Rect d = toolkit::FrameRect(dialog);
  const int row_x = d.x1 + 14, row_y = d.y1 + 45 + 14;  // the row under ".."
  ASSERT_TRUE(TextAt(row_x, row_y, c.listed, 0)) << "the list should show the name's glyphs";
  s().HumanDoubleClick(row_x + 8, row_y + 7);

  ASSERT_EQ(toolkit::NewestFileDialog(), nullptr);
  EXPECT_EQ(Current(), FromRows(kSmile));
  EXPECT_EQ(fs::path(editor::CurrentFilePath).filename().string(), c.file);
  EXPECT_TRUE(NameShown(c.panel));
  EXPECT_EQ(s().host().title(), "KAV - " + (c.title.empty() ? c.file : c.title));
  s().KeepScreenshot("file_name_" + std::string(c.what));

  ClickTool(7);  // Clear
  ChooseFile('s');
  EXPECT_EQ(editor::ModifiedFlag, 0);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{c.file});
  Bitmap on_disk;
  ASSERT_TRUE(ReadIconFile(dir_ / c.file, on_disk));
  EXPECT_EQ(on_disk, Bitmap{});
  EXPECT_TRUE(NameShown(c.panel));
  // The file names itself in plain ASCII and declares an identifier of its own.
  const std::string text = ReadFile(dir_ / c.file);
  EXPECT_TRUE(std::all_of(text.begin(), text.end(),
                          [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }));
  EXPECT_NE(text.find("   Icon file " + c.comment + " for TCXL"), std::string::npos) << text;
  EXPECT_NE(text.find("IcnT  " + c.identifier + " = {"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Names, FileNamesTest, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace kav_test

namespace kav_test {
namespace {

// A name with letters beyond ASCII typed into Save as: the field shows them as the PC's code
// page does, and the file on disk carries them as typed. What the code page lacks is left out.
TEST_F(KavTest, ANameBeyondAsciiCanBeTyped) {
  StartKav();
  ClickCell(2, 2);
  ChooseFile('v');
  s().Type("caf\xC3\xA9\xE6\x97\xA5");
  const toolkit::FrameHandle dialog = toolkit::NewestFileDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(toolkit::GetDialogPath(dialog), (dir_ / "caf\xC3\xA9").string());
  EXPECT_TRUE(ShowsText("caf\x82", 0)) << "the field shows the code page's glyph";
  s().Key(platform::Key::Enter);
  EXPECT_TRUE(fs::is_regular_file(dir_ / "CAF\xC3\xA9.C"));
  EXPECT_TRUE(NameShown("CAF\x82"));
  EXPECT_EQ(editor::ModifiedFlag, 0);
}

}  // namespace
}  // namespace kav_test
