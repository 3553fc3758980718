// The File menu's flows, worked through the menus, the prompt, the file dialogs and the boxes
// the way a user works them, as a table of scenarios in a temporary directory: what lands on
// disk, the modified flag, the current file, the FilePanel and what stays on the screen.
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include "icon/icon_bitmap.h"
#include "icon/icon_source_file.h"
#include "icon/text_reader.h"
#include "tests/editor/kav_fixture.h"
#include "toolkit/toolkit.h"

namespace kav_test {
namespace {

namespace fs = std::filesystem;
using Bitmap = std::array<uint8_t, icon::kIconBytes>;

const char* const kSmile[32] = {
    "................", "................", "....########....", "...#........#...",
    "..#..........#..", "..#..##..##..#..", "..#..##..##..#..", "..#..........#..",
    "..#..#....#..#..", "..#...####...#..", "...#........#...", "....########....",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "#..............#", "################"};

Bitmap Current() {
  Bitmap b;
  std::memcpy(b.data(), icon::IconBitmap, b.size());
  return b;
}

Bitmap FromRows(const char* const rows[32]) {
  const Bitmap saved = Current();
  icon::Clear();
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 16; ++c)
      if (rows[r][c] == '#') icon::SetPixel(int16_t(c), int16_t(r));
  const Bitmap made = Current();
  std::memcpy(icon::IconBitmap, saved.data(), saved.size());
  return made;
}

Bitmap WithPixels(const std::vector<std::pair<int, int>>& pixels) {
  const Bitmap saved = Current();
  icon::Clear();
  for (auto [c, r] : pixels) icon::SetPixel(int16_t(c), int16_t(r));
  const Bitmap made = Current();
  std::memcpy(icon::IconBitmap, saved.data(), saved.size());
  return made;
}

// The icon a file holds, read back with the editor's reader; nullopt-like empty when the file
// is missing or declares no icon.
bool ReadIconFile(const fs::path& path, Bitmap& icon_out) {
  std::istringstream text(ReadFile(path));
  if (!fs::is_regular_file(path)) return false;
  const Bitmap saved = Current();
  icon::ClearRowsBeforeLoad();
  icon::TextReader in(text);
  const bool found = icon::FindIconDeclaration(in);
  if (found) icon::ReadIconValues(in);
  icon_out = Current();
  std::memcpy(icon::IconBitmap, saved.data(), saved.size());
  return found;
}

class KavFileFlowTest;
using Act = std::function<void(KavFileFlowTest&)>;

struct FileOnDisk {
  const char* path;                         // relative to the test's directory
  std::vector<std::pair<int, int>> pixels;  // the icon it holds
  bool smile = false;                       // the smile instead of pixels
};

struct Flow {
  const char* name;
  Act act;
  // The outcome.
  int modified;
  const char* current;     // relative file, "" none
  const char* panel_name;  // what the FilePanel shows
  bool ended = false;
  const char* dialog = "";  // the dialog left open
  const char* box = "";     // the box left on the screen: its text, or "Critical error"
  std::vector<FileOnDisk> files = {};
  std::vector<const char*> absent = {};
  std::vector<std::pair<int, int>> icon = {};  // the icon in memory, unless smile_in_memory
  bool smile_in_memory = false;
};

void PrintTo(const Flow& flow, std::ostream* os) {
  *os << flow.name;
}

class KavFileFlowTest : public KavTest, public ::testing::WithParamInterface<Flow> {
 public:
  void SetUp() override {
    KavTest::SetUp();
    fs::copy_file(fs::path(KAV_FIXTURES_DIR) / "editor" / "SMILE.C", dir_ / "SMILE.C");
    fs::copy_file(fs::path(KAV_FIXTURES_DIR) / "editor" / "NOTICON.C", dir_ / "NOTICON.C");
    WriteFile(dir_ / "notadir", "a regular file where a directory is wanted\n");
    fs::create_directory(dir_ / "BAD.C");
    // Links the dialog lets through but the host refuses, even to root: a file in a directory
    // that takes no new files, and a file that is not there.
    fs::create_symlink("/proc/version", dir_ / "LINK.C");
    fs::create_symlink(dir_ / "missing" / "GONE.C", dir_ / "GONE.C");
    fs::create_directory(dir_ / "icons");
    StartKav();
  }

  void Dot() { ClickCell(3, 3); }
  void SaveAs(const std::string& name) {
    ChooseFile('v');
    ASSERT_EQ(DialogTitle(), "Save as");
    ConfirmDialog(name);
  }
  void PromptOk() {
    ASSERT_TRUE(ShowsText("Save current work?", 0));
    KavTest::PromptOk();
  }
  void PromptCancel() {
    ASSERT_TRUE(ShowsText("Save current work?", 0));
    KavTest::PromptCancel();
  }
  // The current file becomes such a link, so that replacing it fails.
  void BreakCurrentFile(const char* name) {
    fs::remove(dir_ / name);
    fs::create_symlink("/proc/version", dir_ / name);
  }
  std::string Full(const char* relative) const {
    return *relative ? (dir_ / relative).string() : "";
  }
};

TEST_P(KavFileFlowTest, Scenario) {
  const Flow& flow = GetParam();
  flow.act(*this);
  EXPECT_EQ(s().ended(), flow.ended);
  EXPECT_EQ(editor::ModifiedFlag, flow.modified);
  EXPECT_EQ(editor::CurrentFilePath, Full(flow.current));
  if (!flow.ended) {
    EXPECT_TRUE(NameShown(flow.panel_name)) << "the FilePanel should show " << flow.panel_name;
    EXPECT_EQ(DialogTitle(), flow.dialog);
    for (const char* box : {"Save current work?", "This is not an icon file"})
      EXPECT_EQ(ShowsText(box, 0), std::string(flow.box) == box) << box;
    EXPECT_EQ(CriticalErrorShown(), std::string(flow.box) == "Critical error");
    if (!*flow.dialog && !*flow.box) {
      EXPECT_TRUE(ScreenShowsIcon());
    }
  } else {
    EXPECT_NE(s().output().find("BYE..."), std::string::npos);
    EXPECT_TRUE(fs::exists(dir_ / "KAV.CFG"));
  }
  if (flow.smile_in_memory)
    EXPECT_EQ(Current(), FromRows(kSmile));
  else {
    EXPECT_EQ(Current(), WithPixels(flow.icon)) << "the icon in memory";
  }
  for (const FileOnDisk& file : flow.files) {
    Bitmap on_disk{};
    ASSERT_TRUE(ReadIconFile(dir_ / file.path, on_disk)) << file.path;
    EXPECT_EQ(on_disk, file.smile ? FromRows(kSmile) : WithPixels(file.pixels)) << file.path;
  }
  for (const char* path : flow.absent) EXPECT_FALSE(fs::exists(dir_ / path)) << path;
  // No save leaves a temporary file behind.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "SMILE.C" || name == "NOTICON.C" || name == "notadir" || name == "BAD.C" ||
                name == "icons" || name == "LINK.C" || name == "GONE.C" || name == "KAV.CFG" ||
                name == "smile.c" || (name.size() <= 10 && name.ends_with(".C")))
        << name;
  }
}

using T = KavFileFlowTest;
const Flow kFlows[] = {
    {"SaveOnAFreshStartAsksForAName",
     [](T& t) {
       t.Dot();
       t.ChooseFile('s');
       ASSERT_EQ(t.DialogTitle(), "Save as");
       t.ConfirmDialog("DOT");
     },
     0,
     "DOT.C",
     "DOT",
     false,
     "",
     "",
     {{"DOT.C", {{3, 3}}}},
     {},
     {{3, 3}}},
    {"SaveAgainWritesWithoutADialog",
     [](T& t) {
       t.Dot();
       t.SaveAs("DOT");
       t.ClickCell(4, 4);
       t.ChooseFile('s');
     },
     0,
     "DOT.C",
     "DOT",
     false,
     "",
     "",
     {{"DOT.C", {{3, 3}, {4, 4}}}},
     {},
     {{3, 3}, {4, 4}}},
    {"SaveAfterTheFileWentAwayAsksAgain",
     [](T& t) {
       t.Dot();
       t.SaveAs("DOT");
       fs::remove(t.dir_ / "DOT.C");
       t.ChooseFile('s');
     },
     0,
     "DOT.C",
     "DOT",
     false,
     "Save as",
     "",
     {},
     {"DOT.C"},
     {{3, 3}}},
    {"SaveAsLowerCaseWithAnotherExtension",
     [](T& t) { t.Dot(), t.SaveAs("frog.txt"); },
     0,
     "FROG.C",
     "FROG",
     false,
     "",
     "",
     {{"FROG.C", {{3, 3}}}},
     {"frog.txt", "FROG.TXT", "frog.C"},
     {{3, 3}}},
    {"SaveAsCutsALongName",
     [](T& t) { t.Dot(), t.SaveAs("averylongname.ico"); },
     0,
     "AVERYLON.C",
     "AVERYLON",
     false,
     "",
     "",
     {{"AVERYLON.C", {{3, 3}}}},
     {},
     {{3, 3}}},
    {"SaveAsKeepsTheDirectorysCase",
     [](T& t) { t.Dot(), t.SaveAs("icons/bird"); },
     0,
     "icons/BIRD.C",
     "BIRD",
     false,
     "",
     "",
     {{"icons/BIRD.C", {{3, 3}}}},
     {"ICONS"},
     {{3, 3}}},
    {"SaveAsReplacesALowerCaseVariant",
     [](T& t) {
       WriteFile(t.dir_ / "smile.c", "old\r\n");
       fs::remove(t.dir_ / "SMILE.C");
       t.Dot();
       t.SaveAs("SMILE");
     },
     0,
     "SMILE.C",
     "SMILE",
     false,
     "",
     "",
     {{"smile.c", {{3, 3}}}},
     {"SMILE.C"},
     {{3, 3}}},
    {"ExitWithNothingToSaveEnds", [](T& t) { t.ChooseFile('x'); }, 0, "", "", true},
    {"ExitPromptCancelEndsWithoutSaving",
     [](T& t) {
       t.Dot();
       t.ChooseFile('x');
       EXPECT_EQ(editor::ModifiedFlag, 0) << "the prompt clears the flag";
       t.PromptCancel();
     },
     0,
     "",
     "",
     true,
     "",
     "",
     {},
     {"DOT.C"},
     {{3, 3}}},
    {"ExitPromptOkSavesToTheCurrentFile",
     [](T& t) {
       t.Dot();
       t.SaveAs("DOT");
       t.ClickCell(5, 5);
       t.ChooseFile('x');
       t.PromptOk();
     },
     0,
     "DOT.C",
     "",
     true,
     "",
     "",
     {{"DOT.C", {{3, 3}, {5, 5}}}},
     {},
     {{3, 3}, {5, 5}}},
    {"ExitPromptOkWithoutAFileAsksForOne",
     [](T& t) {
       t.Dot();
       t.ChooseFile('x');
       t.PromptOk();
       ASSERT_EQ(t.DialogTitle(), "Save as");
       t.ConfirmDialog("last");
     },
     0,
     "LAST.C",
     "",
     true,
     "",
     "",
     {{"LAST.C", {{3, 3}}}},
     {},
     {{3, 3}}},
    {"ExitDialogCancelledGoesOnAndTheNextExitEnds",
     [](T& t) {
       t.Dot();
       t.ChooseFile('x');
       t.PromptOk();
       t.CancelDialog();
       EXPECT_FALSE(t.s().ended());
       EXPECT_EQ(t.DialogTitle(), "");
       t.ChooseFile('x');
     },
     0,
     "",
     "",
     true,
     "",
     "",
     {},
     {"DOT.C"},
     {{3, 3}}},
    {"LoadWithNothingToSave",
     [](T& t) {
       t.ChooseFile('l');
       ASSERT_EQ(t.DialogTitle(), "Load Icon");
       t.ConfirmDialog("SMILE");
     },
     0,
     "SMILE.C",
     "SMILE",
     false,
     "",
     "",
     {},
     {},
     {},
     true},
    {"LoadOfAnotherExtensionOpensTheCFile",
     [](T& t) {
       t.ChooseFile('l');
       t.ConfirmDialog("smile.txt");
     },
     0,
     "SMILE.C",
     "SMILE",
     false,
     "",
     "",
     {},
     {},
     {},
     true},
    {"LoadPromptOkWithoutAFileSavesFirst",
     [](T& t) {
       t.Dot();
       t.ChooseFile('l');
       t.PromptOk();
       ASSERT_EQ(t.DialogTitle(), "Save as");
       t.ConfirmDialog("first");
       ASSERT_EQ(t.DialogTitle(), "Load Icon");
       EXPECT_TRUE(t.NameShown("FIRST"));
       t.ConfirmDialog("SMILE");
     },
     0,
     "SMILE.C",
     "SMILE",
     false,
     "",
     "",
     {{"FIRST.C", {{3, 3}}}},
     {},
     {},
     true},
    {"LoadPromptOkThenCancelledSaveAsDropsTheLoad",
     [](T& t) {
       t.Dot();
       t.ChooseFile('l');
       t.PromptOk();
       t.CancelDialog();
     },
     0,
     "",
     "",
     false,
     "",
     "",
     {},
     {},
     {{3, 3}}},
    {"LoadPromptOkSavesToTheCurrentFileThenLoads",
     [](T& t) {
       t.Dot();
       t.SaveAs("MINE");
       t.ClickCell(6, 6);
       t.ChooseFile('l');
       t.PromptOk();
       ASSERT_EQ(t.DialogTitle(), "Load Icon");
       t.ConfirmDialog("SMILE");
     },
     0,
     "SMILE.C",
     "SMILE",
     false,
     "",
     "",
     {{"MINE.C", {{3, 3}, {6, 6}}}},
     {},
     {},
     true},
    {"LoadPromptCancelLosesTheWork",
     [](T& t) {
       t.Dot();
       t.ChooseFile('l');
       t.PromptCancel();
       ASSERT_EQ(t.DialogTitle(), "Load Icon");
       t.ConfirmDialog("SMILE");
     },
     0,
     "SMILE.C",
     "SMILE",
     false,
     "",
     "",
     {{"SMILE.C", {}, true}},
     {},
     {},
     true},
    {"LoadOfALowerCaseFile",
     [](T& t) {
       fs::rename(t.dir_ / "SMILE.C", t.dir_ / "smile.c");
       t.ChooseFile('l');
       t.ConfirmDialog("smile.c");
     },
     0,
     "SMILE.C",
     "SMILE",
     false,
     "",
     "",
     {{"smile.c", {}, true}},
     {"SMILE.C"},
     {},
     true},
    {"LoadKeepsTheFlagOfAnEditMadeWhileThePromptStood",
     [](T& t) {
       t.Dot();
       t.ChooseFile('l');
       t.ClickCell(9, 20);  // below the prompt
       t.PromptCancel();
       t.ConfirmDialog("SMILE");
     },
     1,
     "SMILE.C",
     "SMILE",
     false,
     "",
     "",
     {},
     {},
     {},
     true},
    {"CancelledLoadChangesNothing",
     [](T& t) {
       t.Dot();
       t.SaveAs("MINE");
       t.ChooseFile('l');
       t.CancelDialog();
     },
     0,
     "MINE.C",
     "MINE",
     false,
     "",
     "",
     {{"MINE.C", {{3, 3}}}},
     {},
     {{3, 3}}},
    {"LoadOfAFileWithoutAnIcon",
     [](T& t) {
       t.Dot();
       t.SaveAs("MINE");
       t.ChooseFile('l');
       t.ConfirmDialog("NOTICON");
       int x = 0, y = 0;
       toolkit::GetPointerPosition(x, y);
       EXPECT_EQ(x, 285);
       EXPECT_EQ(y, 135);
     },
     0,
     "MINE.C",
     "",
     false,
     "",
     "This is not an icon file",
     {{"MINE.C", {{3, 3}}}},
     {},
     {}},
    {"NotAnIconBoxClosesWithItsOk",
     [](T& t) {
       t.ChooseFile('l');
       t.ConfirmDialog("NOTICON");
       t.s().Click(285, 135);
     },
     0,
     "",
     "",
     false,
     "",
     "",
     {},
     {},
     {}},
    {"SaveThatFailsKeepsTheWork",
     [](T& t) {
       t.Dot();
       t.SaveAs("link");
     },
     1,
     "",
     "",
     false,
     "",
     "Critical error",
     {},
     {},
     {{3, 3}}},
    {"CriticalErrorBoxClosesWithEnter",
     [](T& t) {
       t.Dot();
       t.SaveAs("link");
       t.s().Key(platform::Key::Enter);
     },
     1,
     "",
     "",
     false,
     "",
     "",
     {},
     {},
     {{3, 3}}},
    {"SaveToTheCurrentFileThatFailsKeepsTheWork",
     [](T& t) {
       t.Dot();
       t.SaveAs("MINE");
       t.BreakCurrentFile("MINE.C");
       t.ClickCell(7, 7);
       t.ChooseFile('s');
     },
     1,
     "MINE.C",
     "MINE",
     false,
     "",
     "Critical error",
     {},
     {},
     {{3, 3}, {7, 7}}},
    {"ExitWhoseSaveFailsGoesOn",
     [](T& t) {
       t.Dot();
       t.ChooseFile('x');
       t.PromptOk();
       t.ConfirmDialog("link");
     },
     1,
     "",
     "",
     false,
     "",
     "Critical error",
     {},
     {},
     {{3, 3}}},
    {"ExitPromptOkWhoseSaveFailsGoesOn",
     [](T& t) {
       t.Dot();
       t.SaveAs("MINE");
       t.BreakCurrentFile("MINE.C");
       t.ClickCell(7, 7);
       t.ChooseFile('x');
       t.PromptOk();
     },
     1,
     "MINE.C",
     "MINE",
     false,
     "",
     "Critical error",
     {},
     {},
     {{3, 3}, {7, 7}}},
    {"LoadWhoseSaveFailsOpensNoDialog",
     [](T& t) {
       t.Dot();
       t.ChooseFile('l');
       t.PromptOk();
       t.ConfirmDialog("link");
     },
     1,
     "",
     "",
     false,
     "",
     "Critical error",
     {},
     {},
     {{3, 3}}},
    {"LoadPromptOkWhoseSaveFailsOpensNoDialog",
     [](T& t) {
       t.Dot();
       t.SaveAs("MINE");
       t.BreakCurrentFile("MINE.C");
       t.ClickCell(7, 7);
       t.ChooseFile('l');
       t.PromptOk();
     },
     1,
     "MINE.C",
     "MINE",
     false,
     "",
     "Critical error",
     {},
     {},
     {{3, 3}, {7, 7}}},
    {"LoadOfADirectoryChangesNothing",
     [](T& t) {
       t.Dot();
       t.SaveAs("MINE");
       t.ChooseFile('l');
       t.ConfirmDialog("BAD");
     },
     0,
     "MINE.C",
     "MINE",
     false,
     "",
     "Critical error",
     {},
     {},
     {{3, 3}}},
    {"LoadOfAMissingFileChangesNothing",
     [](T& t) {
       t.Dot();
       t.SaveAs("MINE");
       t.ClickCell(8, 8);
       t.ChooseFile('l');
       t.PromptCancel();
       t.ConfirmDialog("gone");
     },
     0,
     "MINE.C",
     "MINE",
     false,
     "",
     "Critical error",
     {{"MINE.C", {{3, 3}}}},
     {},
     {{3, 3}, {8, 8}}},
    {"BoxOkSlidOffLeavesTheBoxOpen",
     [](T& t) {
       t.Dot();
       t.ChooseFile('x');
       t.s().MoveTo(120, 135);
       t.s().Press();
       t.s().MoveTo(120, 180);
       t.s().Release();
     },
     0,
     "",
     "",
     false,
     "",
     "Save current work?",
     {},
     {},
     {{3, 3}}},
    {"EditingWithThePromptOpenMarksTheWorkAgain",
     [](T& t) {
       t.Dot();
       t.ChooseFile('l');
       t.ClickCell(9, 20);  // below the box
     },
     1,
     "",
     "",
     false,
     "",
     "Save current work?",
     {},
     {},
     {{3, 3}, {9, 20}}},
};

INSTANTIATE_TEST_SUITE_P(Flows, KavFileFlowTest, ::testing::ValuesIn(kFlows),
                         [](const ::testing::TestParamInfo<Flow>& info) {
                           return std::string(info.param.name);
                         });

// The file a save writes, byte for byte, for an icon drawn in the grid.
TEST_F(KavTest, SavedFileIsTheIconSourceTextByteForByte) {
  StartKav();
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 16; ++c)
      if (kSmile[r][c] == '#') ClickCell(c, r);
  ChooseFile('v');
  ConfirmDialog("smile");
  EXPECT_EQ(ReadFile(dir_ / "SMILE.C"),
            ReadFile(fs::path(KAV_FIXTURES_DIR) / "editor" / "SMILE.C"));
  EXPECT_TRUE(NameShown("SMILE"));
}

TEST_F(KavTest, ExitWritesThePositionsOfTheMoment) {
  StartKav();
  s().Drag(300, 80, 420, 150, 1);  // the ToolPanel, by its border
  s().Drag(10, 30, 30, 400, 1);    // the LogoPanel
  ClickCell(1, 1);
  ChooseFile('x');  // the prompt stays open; the layout is already written
  ASSERT_FALSE(s().ended());
  EXPECT_EQ(ReadFile(dir_ / "KAV.CFG"), "105 22 15 125 280 22 400 145 25 395\r\n");
  s().Drag(400, 150, 300, 160, 1);
  ChooseFile('x');  // the prompt cleared the flag: no second question
  EXPECT_TRUE(s().ended());
  EXPECT_EQ(ReadFile(dir_ / "KAV.CFG"), "105 22 15 125 280 22 300 155 25 395\r\n");

  // The next run shows the panels there.
  editor::ResetEditorState();
  StartKav();
  EXPECT_EQ(ToolCorner().x1, 300);
  EXPECT_EQ(ToolCorner().y1, 155);
  EXPECT_EQ(toolkit::WindowRect(editor::LogoPanel).y1, 395);
}

TEST_F(KavTest, PathsOfAnyLengthWork) {
  // A start-up directory far longer than DOS's 80 bytes.
  fs::path deep = dir_;
  for (int level = 0; level < 4; ++level) deep /= std::string(60, char('a' + level));
  fs::create_directories(deep);
  fs::current_path(deep);
  StartKav();
  EXPECT_EQ(editor::StartUpDirectory, deep.string());
  ClickCell(1, 2);
  ChooseFile('v');
  ConfirmDialog("deepicon");
  EXPECT_TRUE(fs::is_regular_file(deep / "DEEPICON.C"));
  EXPECT_EQ(editor::CurrentFilePath, (deep / "DEEPICON.C").string());
  EXPECT_TRUE(NameShown("DEEPICON"));
  ClickTool(7);  // Clear, then load it back
  ChooseFile('l');
  PromptCancel();
  ConfirmDialog("DEEPICON");
  EXPECT_TRUE(icon::GetPixel(1, 2));
  EXPECT_TRUE(ScreenShowsIcon());
}

TEST_F(KavTest, FileDialogOpensOnTheStartUpDirectoryWithTheMask) {
  StartKav();
  const std::string start = editor::StartUpDirectory;
  EXPECT_EQ(start, dir_.string());
  EXPECT_EQ(editor::DialogPath(), dir_.string() + "/*.C");
  // Moving elsewhere does not move the dialog.
  fs::create_directory(dir_ / "elsewhere");
  fs::current_path(dir_ / "elsewhere");
  EXPECT_EQ(editor::DialogPath(), dir_.string() + "/*.C");
  ChooseFile('v');
  EXPECT_TRUE(ShowsText(dir_.string() + "/*.C", 0));
  ConfirmDialog("here");
  EXPECT_TRUE(fs::exists(dir_ / "HERE.C"));
  editor::StartUpDirectory = "/";
  EXPECT_EQ(editor::DialogPath(), "/*.C");
}

}  // namespace
}  // namespace kav_test
