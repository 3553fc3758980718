// The file commands beside the flows: the bytes a save writes, KAV.CFG at Exit, paths of any
// length and the directory every file dialog opens on.
#include <filesystem>

#include "icon/icon_bitmap.h"
#include "tests/editor/file_flow.h"
#include "toolkit/toolkit.h"

namespace kav_test {
namespace {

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
  ChooseFile('x');  // the work is still unsaved: a second prompt
  ASSERT_FALSE(s().ended());
  PromptDiscard();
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
  PromptDiscard();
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

namespace kav_test {
namespace {

// A panel left over the menu bar's titles starts below the bar, so File can be clicked.
TEST_F(KavTest, APanelOverTheMenuTitlesStartsBelowTheBar) {
  WriteFile(dir_ / "KAV.CFG", "105 22 15 125 400 0 20 5 5 25\r\n");
  StartKav();
  s().Click(30, 8);   // " File "
  s().Click(40, 59);  // "Save as"
  EXPECT_EQ(DialogTitle(), "Save as");
}

}  // namespace
}  // namespace kav_test
