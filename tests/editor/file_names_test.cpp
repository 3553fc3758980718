// File names that are not ASCII: the Load dialog lists them as their characters, a pick there
// loads the file by its own bytes, the FilePanel shows the name's glyphs, and Save writes the
// same file back without making another.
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
  std::string title = "";  // the title's name when not the file's own: a title is UTF-8
};

void PrintTo(const NamedFile& c, std::ostream* os) {
  *os << c.what;
}

const std::string kUmlauts = "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F";
const std::string kUmlautGlyphs = "\x8E\x99\x9A\x84\x94\x81\xE1";

const NamedFile kNames[] = {
    {"SharpS",
     "STRA\xC3\x9F"
     "E.C",
     "STRA\xE1"
     "E.C",
     "STRA\xE1"
     "E"},
    {"EightLettersInFifteenBytes", "X" + kUmlauts + ".C", "X" + kUmlautGlyphs + ".C",
     "X" + kUmlautGlyphs},
    {"NineLettersThePanelShowsEight", "X" + kUmlauts + "Y.C", "X" + kUmlautGlyphs + "Y.C",
     "X" + kUmlautGlyphs},
    {"Cjk", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.C", "???.C", "???"},
    {"Emoji", "\xF0\x9F\x98\x80.C", "?.C", "?"},
    {"InvalidBytes", "BAD\xFF\xFE.C", "BAD??.C", "BAD??", "BAD??.C"},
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
}

INSTANTIATE_TEST_SUITE_P(Names, FileNamesTest, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace kav_test
