// The File menu's flows, worked through the menus, the prompt, the file dialogs and the boxes
// the way a user works them, as a table of scenarios in a temporary directory: what lands on
// disk, the modified flag, the current file, the FilePanel and what stays on the screen.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include "icon/icon_bitmap.h"
#include "icon/icon_source_file.h"
#include "tests/editor/kav_fixture.h"
#include "toolkit/toolkit.h"

namespace kav_test {
namespace {

namespace fs = std::filesystem;
using Bitmap = icon::Icon;

const char* const kSmile[32] = {
    "................", "................", "....########....", "...#........#...",
    "..#..........#..", "..#..##..##..#..", "..#..##..##..#..", "..#..........#..",
    "..#..#....#..#..", "..#...####...#..", "...#........#...", "....########....",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "#..............#", "################"};

const Bitmap& Current() {
  return editor::IconBitmap;
}

Bitmap FromRows(const char* const rows[32]) {
  Bitmap made;
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 16; ++c)
      if (rows[r][c] == '#') icon::SetPixel(made, int16_t(c), int16_t(r));
  return made;
}

Bitmap WithPixels(const std::vector<std::pair<int, int>>& pixels) {
  Bitmap made;
  for (auto [c, r] : pixels) icon::SetPixel(made, int16_t(c), int16_t(r));
  return made;
}

// The icon a file holds, read back with the editor's reader; nullopt-like empty when the file
// is missing or declares no icon.
bool ReadIconFile(const fs::path& path, Bitmap& icon_out) {
  std::istringstream text(ReadFile(path));
  if (!fs::is_regular_file(path)) return false;
  return icon::ReadIconSource(text, icon_out);
}

class KavFileFlowTest;
using Act = std::function<void(KavFileFlowTest&)>;

struct FileOnDisk {
  const char* path;                         // relative to the test's directory
  std::vector<std::pair<int, int>> pixels;  // the icon it holds
  bool smile = false;                       // the smile instead of pixels
};

struct Flow {
  const char* name = "";
  Act act;
  // The outcome.
  int modified = 0;
  const char* current = "";     // relative file; "" none
  const char* panel_name = "";  // what the FilePanel shows; "" nothing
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
  // A dot saved as MINE.C, which then becomes such a link, so that replacing it fails, and one
  // more dot at (7, 7).
  void EditAfterTheCurrentFileBroke() {
    Dot();
    SaveAs("MINE");
    fs::remove(dir_ / "MINE.C");
    fs::create_symlink("/proc/version", dir_ / "MINE.C");
    ClickCell(7, 7);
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
    // The preview always shows the icon in memory, and the grid does wherever no box or dialog
    // stands over it (with their shadows).
    toolkit::Rect covered = {0, 0, -1, -1};
    if (std::string(flow.box) == "Save current work?") covered = {100, 100, 272, 152};
    if (std::string(flow.box) == "This is not an icon file") covered = {100, 100, 312, 152};
    if (*flow.dialog || std::string(flow.box) == "Critical error")
      covered = toolkit::FrameRect(editor::GridPanel);
    EXPECT_TRUE(ScreenShowsIcon(&covered));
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
    {.name = "SaveOnAFreshStartAsksForAName",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('s');
           ASSERT_EQ(t.DialogTitle(), "Save as");
           t.ConfirmDialog("DOT");
         },
     .modified = 0,
     .current = "DOT.C",
     .panel_name = "DOT",
     .files = {{"DOT.C", {{3, 3}}}},
     .icon = {{3, 3}}},
    {.name = "SaveAgainWritesWithoutADialog",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("DOT");
           t.ClickCell(4, 4);
           t.ChooseFile('s');
         },
     .modified = 0,
     .current = "DOT.C",
     .panel_name = "DOT",
     .files = {{"DOT.C", {{3, 3}, {4, 4}}}},
     .icon = {{3, 3}, {4, 4}}},
    {.name = "SaveAfterTheFileWentAwayAsksAgain",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("DOT");
           fs::remove(t.dir_ / "DOT.C");
           t.ChooseFile('s');
         },
     .modified = 0,
     .current = "DOT.C",
     .panel_name = "DOT",
     .dialog = "Save as",
     .absent = {"DOT.C"},
     .icon = {{3, 3}}},
    {.name = "SaveAsLowerCaseWithAnotherExtension",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("frog.txt");
         },
     .modified = 0,
     .current = "FROG.C",
     .panel_name = "FROG",
     .files = {{"FROG.C", {{3, 3}}}},
     .absent = {"frog.txt", "FROG.TXT", "frog.C"},
     .icon = {{3, 3}}},
    {.name = "SaveAsCutsALongName",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("averylongname.ico");
         },
     .modified = 0,
     .current = "AVERYLON.C",
     .panel_name = "AVERYLON",
     .files = {{"AVERYLON.C", {{3, 3}}}},
     .icon = {{3, 3}}},
    {.name = "SaveAsKeepsTheDirectorysCase",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("icons/bird");
         },
     .modified = 0,
     .current = "icons/BIRD.C",
     .panel_name = "BIRD",
     .files = {{"icons/BIRD.C", {{3, 3}}}},
     .absent = {"ICONS"},
     .icon = {{3, 3}}},
    {.name = "SaveAsReplacesALowerCaseVariant",
     .act =
         [](T& t) {
           WriteFile(t.dir_ / "smile.c", "old\r\n");
           fs::remove(t.dir_ / "SMILE.C");
           t.Dot();
           t.SaveAs("SMILE");
         },
     .modified = 0,
     .current = "SMILE.C",
     .panel_name = "SMILE",
     .files = {{"smile.c", {{3, 3}}}},
     .absent = {"SMILE.C"},
     .icon = {{3, 3}}},
    {.name = "SaveOnAFreshStartCancelledKeepsTheWorkUnsaved",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('s');
           t.CancelDialog();
         },
     .modified = 1,
     .icon = {{3, 3}}},
    {.name = "SaveAsCancelledLeavesTheCurrentFile",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("MINE");
           t.ClickCell(4, 4);
           t.ChooseFile('v');
           t.CancelDialog();
         },
     .modified = 1,
     .current = "MINE.C",
     .panel_name = "MINE",
     .files = {{"MINE.C", {{3, 3}}}},
     .icon = {{3, 3}, {4, 4}}},
    {.name = "ExitWithNothingToSaveEnds",
     .act = [](T& t) { t.ChooseFile('x'); },
     .modified = 0,
     .ended = true},
    {.name = "ExitAfterASaveEndsWithoutAsking",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("DOT");
           t.ChooseFile('x');
         },
     .current = "DOT.C",
     .ended = true,
     .files = {{"DOT.C", {{3, 3}}}},
     .icon = {{3, 3}}},
    {.name = "ToolOnAClearIconMakesLoadAsk",
     .act =
         [](T& t) {
           t.ClickTool(7);  // Clear, on an icon that is clear already
           t.ChooseFile('l');
         },
     .box = "Save current work?"},
    {.name = "ExitPromptCancelEndsWithoutSaving",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('x');
           EXPECT_EQ(editor::ModifiedFlag, 0) << "the prompt clears the flag";
           t.PromptCancel();
         },
     .modified = 0,
     .ended = true,
     .absent = {"DOT.C"},
     .icon = {{3, 3}}},
    {.name = "ExitPromptOkSavesToTheCurrentFile",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("DOT");
           t.ClickCell(5, 5);
           t.ChooseFile('x');
           t.PromptOk();
         },
     .modified = 0,
     .current = "DOT.C",
     .ended = true,
     .files = {{"DOT.C", {{3, 3}, {5, 5}}}},
     .icon = {{3, 3}, {5, 5}}},
    {.name = "ExitPromptOkWithoutAFileAsksForOne",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('x');
           t.PromptOk();
           ASSERT_EQ(t.DialogTitle(), "Save as");
           t.ConfirmDialog("last");
         },
     .modified = 0,
     .current = "LAST.C",
     .ended = true,
     .files = {{"LAST.C", {{3, 3}}}},
     .icon = {{3, 3}}},
    {.name = "ExitDialogCancelledGoesOnAndTheNextExitEnds",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('x');
           t.PromptOk();
           t.CancelDialog();
           EXPECT_FALSE(t.s().ended());
           EXPECT_EQ(t.DialogTitle(), "");
           t.ChooseFile('x');
         },
     .modified = 0,
     .ended = true,
     .absent = {"DOT.C"},
     .icon = {{3, 3}}},
    {.name = "LoadWithNothingToSave",
     .act =
         [](T& t) {
           t.ChooseFile('l');
           ASSERT_EQ(t.DialogTitle(), "Load Icon");
           t.ConfirmDialog("SMILE");
         },
     .modified = 0,
     .current = "SMILE.C",
     .panel_name = "SMILE",
     .smile_in_memory = true},
    {.name = "LoadOfAnotherExtensionOpensTheCFile",
     .act =
         [](T& t) {
           t.ChooseFile('l');
           t.ConfirmDialog("smile.txt");
         },
     .modified = 0,
     .current = "SMILE.C",
     .panel_name = "SMILE",
     .smile_in_memory = true},
    {.name = "LoadPromptOkWithoutAFileSavesFirst",
     .act =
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
     .modified = 0,
     .current = "SMILE.C",
     .panel_name = "SMILE",
     .files = {{"FIRST.C", {{3, 3}}}},
     .smile_in_memory = true},
    {.name = "LoadPromptOkThenCancelledSaveAsDropsTheLoad",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('l');
           t.PromptOk();
           t.CancelDialog();
         },
     .modified = 0,
     .icon = {{3, 3}}},
    {.name = "LoadPromptOkSavesToTheCurrentFileThenLoads",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("MINE");
           t.ClickCell(6, 6);
           t.ChooseFile('l');
           t.PromptOk();
           ASSERT_EQ(t.DialogTitle(), "Load Icon");
           t.ConfirmDialog("SMILE");
         },
     .modified = 0,
     .current = "SMILE.C",
     .panel_name = "SMILE",
     .files = {{"MINE.C", {{3, 3}, {6, 6}}}},
     .smile_in_memory = true},
    {.name = "LoadPromptCancelLosesTheWork",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('l');
           t.PromptCancel();
           ASSERT_EQ(t.DialogTitle(), "Load Icon");
           t.ConfirmDialog("SMILE");
         },
     .modified = 0,
     .current = "SMILE.C",
     .panel_name = "SMILE",
     .files = {{"SMILE.C", {}, true}},
     .smile_in_memory = true},
    {.name = "LoadOfALowerCaseFile",
     .act =
         [](T& t) {
           fs::rename(t.dir_ / "SMILE.C", t.dir_ / "smile.c");
           t.ChooseFile('l');
           t.ConfirmDialog("smile.c");
         },
     .modified = 0,
     .current = "SMILE.C",
     .panel_name = "SMILE",
     .files = {{"smile.c", {}, true}},
     .absent = {"SMILE.C"},
     .smile_in_memory = true},
    {.name = "LoadKeepsTheFlagOfAnEditMadeWhileThePromptStood",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('l');
           t.ClickCell(9, 20);  // below the prompt
           t.PromptCancel();
           t.ConfirmDialog("SMILE");
         },
     .modified = 1,
     .current = "SMILE.C",
     .panel_name = "SMILE",
     .smile_in_memory = true},
    {.name = "CancelledLoadChangesNothing",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("MINE");
           t.ChooseFile('l');
           t.CancelDialog();
         },
     .modified = 0,
     .current = "MINE.C",
     .panel_name = "MINE",
     .files = {{"MINE.C", {{3, 3}}}},
     .icon = {{3, 3}}},
    {.name = "LoadOfAFileWithoutAnIcon",
     .act =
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
     .modified = 0,
     .current = "MINE.C",
     .box = "This is not an icon file",
     .files = {{"MINE.C", {{3, 3}}}}},
    {.name = "NotAnIconBoxClosesWithItsOk",
     .act =
         [](T& t) {
           t.ChooseFile('l');
           t.ConfirmDialog("NOTICON");
           t.s().Click(285, 135);
         },
     .modified = 0},
    {.name = "SaveThatFailsKeepsTheWork",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("link");
         },
     .modified = 1,
     .box = "Critical error",
     .icon = {{3, 3}}},
    {.name = "CriticalErrorBoxClosesWithEnter",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("link");
           t.s().Key(platform::Key::Enter);
         },
     .modified = 1,
     .icon = {{3, 3}}},
    {.name = "SaveToTheCurrentFileThatFailsKeepsTheWork",
     .act =
         [](T& t) {
           t.EditAfterTheCurrentFileBroke();
           t.ChooseFile('s');
         },
     .modified = 1,
     .current = "MINE.C",
     .panel_name = "MINE",
     .box = "Critical error",
     .icon = {{3, 3}, {7, 7}}},
    {.name = "ExitWhoseSaveFailsGoesOn",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('x');
           t.PromptOk();
           t.ConfirmDialog("link");
         },
     .modified = 1,
     .box = "Critical error",
     .icon = {{3, 3}}},
    {.name = "ExitPromptOkWhoseSaveFailsGoesOn",
     .act =
         [](T& t) {
           t.EditAfterTheCurrentFileBroke();
           t.ChooseFile('x');
           t.PromptOk();
         },
     .modified = 1,
     .current = "MINE.C",
     .panel_name = "MINE",
     .box = "Critical error",
     .icon = {{3, 3}, {7, 7}}},
    {.name = "LoadWhoseSaveFailsOpensNoDialog",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('l');
           t.PromptOk();
           t.ConfirmDialog("link");
         },
     .modified = 1,
     .box = "Critical error",
     .icon = {{3, 3}}},
    {.name = "LoadPromptOkWhoseSaveFailsOpensNoDialog",
     .act =
         [](T& t) {
           t.EditAfterTheCurrentFileBroke();
           t.ChooseFile('l');
           t.PromptOk();
         },
     .modified = 1,
     .current = "MINE.C",
     .panel_name = "MINE",
     .box = "Critical error",
     .icon = {{3, 3}, {7, 7}}},
    {.name = "LoadOfADirectoryChangesNothing",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("MINE");
           t.ChooseFile('l');
           t.ConfirmDialog("BAD");
         },
     .modified = 0,
     .current = "MINE.C",
     .panel_name = "MINE",
     .box = "Critical error",
     .icon = {{3, 3}}},
    {.name = "LoadOfAMissingFileChangesNothing",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("MINE");
           t.ClickCell(8, 8);
           t.ChooseFile('l');
           t.PromptCancel();
           t.ConfirmDialog("gone");
         },
     .modified = 0,
     .current = "MINE.C",
     .panel_name = "MINE",
     .box = "Critical error",
     .files = {{"MINE.C", {{3, 3}}}},
     .icon = {{3, 3}, {8, 8}}},
    {.name = "BoxOkSlidOffLeavesTheBoxOpen",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('x');
           t.s().MoveTo(120, 135);
           t.s().Press();
           t.s().MoveTo(120, 180);
           t.s().Release();
         },
     .modified = 0,
     .box = "Save current work?",
     .icon = {{3, 3}}},
    {.name = "EditingWithThePromptOpenMarksTheWorkAgain",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('l');
           t.ClickCell(9, 20);  // below the box
         },
     .modified = 1,
     .box = "Save current work?",
     .icon = {{3, 3}, {9, 20}}},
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
  EXPECT_TRUE(icon::GetPixel(editor::IconBitmap, 1, 2));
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
