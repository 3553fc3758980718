// Undo and redo as a user gives them: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z over strokes, every tool,
// loads and saves; the modified flag after each step; a long history; the keys held back while a
// pull-down or a file dialog takes the keyboard; Ctrl+S.
#include <filesystem>
#include <sstream>
#include <vector>

#include "editor/undo_history.h"
#include "icon/icon_bitmap.h"
#include "icon/icon_source_file.h"
#include "tests/editor/kav_fixture.h"
#include "toolkit/toolkit.h"

namespace kav_test {
namespace {

namespace fs = std::filesystem;

// Each test starts with kav running on a clear icon, SMILE.C beside it, and gives strokes, tool
// clicks and keys through the session. The tests copy the bitmap with Now() before and after an
// edit, then compare it with what Undo, Redo or ShiftRedo bring back. ModifiedFlag is checked
// along the way because it follows the icon last loaded or saved, not the number of edits. One
// test works on the history functions directly, without a session.
class KavUndoTest : public KavTest {
 public:
  // SMILE.C has to be in dir_ before a test names it in the load dialog; copy_file throws if the
  // source is missing or the target already exists.
  void SetUp() override {
    KavTest::SetUp();
    fs::copy_file(fs::path(KAV_FIXTURES_DIR) / "editor" / "SMILE.C", dir_ / "SMILE.C");
    StartKav();
  }
  void Undo() { s().Key(platform::Key::Char, 'z', false, /*ctrl=*/true); }
  void Redo() { s().Key(platform::Key::Char, 'y', false, /*ctrl=*/true); }
  void ShiftRedo() { s().Key(platform::Key::Char, 'z', false, true, /*shift=*/true); }
  void StrokeCells(int c1, int r1, int c2, int r2) {
    Stroke(CellX(c1), CellY(r1), CellX(c2), CellY(r2));
  }
  // Returns a copy, so a snapshot keeps its picture while later edits change the global bitmap.
  icon::Icon Now() const { return editor::IconBitmap; }
};

TEST_F(KavUndoTest, AStrokeIsOneStep) {
  StrokeCells(2, 4, 9, 4);
  const icon::Icon one = Now();
  StrokeCells(2, 4, 2, 9);  // starts on a set cell: clears down the column
  const icon::Icon two = Now();
  // The two strokes share only the cell at column 2, row 4, so that one cell is the whole
  // difference; were the icons equal, the undo checks below would prove nothing.
  ASSERT_NE(one, two);
  Undo();
  EXPECT_EQ(Now(), one);
  EXPECT_EQ(editor::ModifiedFlag, 1);
  EXPECT_TRUE(ScreenShowsIcon());
  Undo();
  EXPECT_EQ(Now(), icon::Icon{});
  EXPECT_EQ(editor::ModifiedFlag, 0) << "the clear icon of the start again";
  EXPECT_TRUE(ScreenShowsIcon());
  // An undo at the start must not disturb the redo steps: the next redo still has to give the
  // first stroke.
  Undo();  // nothing more to undo
  EXPECT_EQ(Now(), icon::Icon{});
  Redo();
  EXPECT_EQ(Now(), one);
  EXPECT_EQ(editor::ModifiedFlag, 1);
  ShiftRedo();
  EXPECT_EQ(Now(), two);
  EXPECT_TRUE(ScreenShowsIcon());
  Redo();  // nothing more to redo
  EXPECT_EQ(Now(), two);
}

TEST_F(KavUndoTest, AStrokeThatLeavesTheGridAndComesBackIsStillOneStep) {
  s().MoveTo(CellX(3), CellY(3));
  s().Press();
  s().MoveTo(CellX(4), CellY(3));
  s().MoveTo(60, 300);  // off the grid, released there, pressed again and back
  s().Release();
  s().Press();
  s().MoveTo(CellX(6), CellY(3));
  s().Release();
  EXPECT_TRUE(icon::GetPixel(editor::IconBitmap, 6, 3));
  // One undo has to take back the cells of both presses; with a step for each press, columns 3 and
  // 4 would stay set.
  Undo();
  EXPECT_EQ(Now(), icon::Icon{});
}

class KavUndoToolTest : public KavUndoTest, public ::testing::WithParamInterface<int> {};

// The tool runs twice so that a use counts even when it brings back an earlier picture, as a
// second Invert does, or changes nothing, as a second Clear does: the first undo must still stop
// at `after`.
TEST_P(KavUndoToolTest, EachToolUseIsOneStep) {
  StrokeCells(1, 2, 5, 6);
  ClickCell(12, 30);
  const icon::Icon before = Now();
  ClickTool(GetParam());
  const icon::Icon after = Now();
  ClickTool(GetParam());
  Undo();
  EXPECT_EQ(Now(), after);
  Undo();
  EXPECT_EQ(Now(), before);
  EXPECT_EQ(editor::ModifiedFlag, 1);
  EXPECT_TRUE(ScreenShowsIcon());
  Redo();
  EXPECT_EQ(Now(), after);
  EXPECT_TRUE(ScreenShowsIcon());
}

INSTANTIATE_TEST_SUITE_P(EachTool, KavUndoToolTest, ::testing::Range(0, 8));

TEST_F(KavUndoTest, ALoadIsOneStepAndKeepsItsFile) {
  ClickCell(3, 3);
  const icon::Icon drawn = Now();
  ChooseFile('l');
  PromptDiscard();
  ConfirmDialog("SMILE");
  const icon::Icon smile = Now();
  ASSERT_EQ(editor::ModifiedFlag, 0);
  // Undo brings back the picture only; the path and the name shown stay with the loaded file,
  // which is why the flag goes to 1.
  Undo();
  EXPECT_EQ(Now(), drawn);
  EXPECT_EQ(editor::ModifiedFlag, 1) << "differs from the file just loaded";
  EXPECT_EQ(editor::CurrentFilePath, (dir_ / "SMILE.C").string());
  EXPECT_TRUE(NameShown("SMILE"));
  EXPECT_TRUE(ScreenShowsIcon());
  Redo();
  EXPECT_EQ(Now(), smile);
  EXPECT_EQ(editor::ModifiedFlag, 0);
}

TEST_F(KavUndoTest, TheFlagIsZeroExactlyWhenTheIconIsAsLastSaved) {
  ClickCell(1, 1);
  ChooseFile('v');
  ConfirmDialog("MINE");
  ClickCell(2, 2);
  ASSERT_EQ(editor::ModifiedFlag, 1);
  Undo();
  EXPECT_EQ(editor::ModifiedFlag, 0) << "the icon is MINE.C again";
  // This undo crosses the save. Saving keeps the history but moves the reference, so the clear
  // icon that counted as unmodified at the start now counts as modified.
  Undo();
  EXPECT_EQ(editor::ModifiedFlag, 1) << "the clear icon was never saved";
  Redo();
  EXPECT_EQ(editor::ModifiedFlag, 0);
  ChooseFile('x');
  EXPECT_TRUE(s().ended()) << "nothing unsaved: Exit does not ask";
}

TEST_F(KavUndoTest, ANewEditAfterUndosDropsTheRedoSteps) {
  ClickCell(1, 1);
  ClickCell(2, 2);
  Undo();
  // The undo left only cell (1, 1); painting (3, 3) from there makes the step that set (2, 2)
  // unreachable for both redo keys.
  ClickCell(3, 3);
  const icon::Icon now = Now();
  Redo();
  ShiftRedo();
  EXPECT_EQ(Now(), now);
  EXPECT_TRUE(icon::GetPixel(editor::IconBitmap, 1, 1));
  EXPECT_FALSE(icon::GetPixel(editor::IconBitmap, 2, 2));
  EXPECT_TRUE(icon::GetPixel(editor::IconBitmap, 3, 3));
}

TEST_F(KavUndoTest, AThousandStepsBackAndForth) {
  // states[n] is the icon after n steps, with the starting icon at 0, hence 1001 entries in the
  // end.
  std::vector<icon::Icon> states = {Now()};
  for (int step = 0; step < 1000; ++step) {
    // Cells all over the grid, some painted twice, so that every state differs from the next.
    const int column = (step * 7) % 16, row = (step * 5) % 32;
    // The cells repeat every 32 steps: step 32 is back at column 0, row 0 and clears what step 0
    // set.
    ClickCell(column, row);
    states.push_back(Now());
  }
  ASSERT_EQ(editor::UndoStepCount(), 1000);
  for (int step = 999; step >= 0; --step) {
    Undo();
    ASSERT_EQ(Now(), states[static_cast<size_t>(step)]) << "after undoing step " << step + 1;
  }
  EXPECT_TRUE(ScreenShowsIcon());
  EXPECT_EQ(editor::ModifiedFlag, 0);
  for (int step = 1; step <= 1000; ++step) {
    Redo();
    ASSERT_EQ(Now(), states[static_cast<size_t>(step)]) << "after redoing step " << step;
  }
  EXPECT_TRUE(ScreenShowsIcon());
}

TEST(UndoHistory, TheOldestStepsGiveWayOnceTheHistoryIsFull) {
  editor::ResetEditorState();
  for (int step = 0; step < editor::kUndoSteps + 5; ++step) {
    // The step is recorded before the change, since it holds the state an undo returns to. Two
    // bytes number the states past 255: state 300 is 44 in bytes[0] and 1 in bytes[1].
    editor::RecordUndoStep();
    editor::IconBitmap.bytes[0] = static_cast<uint8_t>(step + 1);
    editor::IconBitmap.bytes[1] = static_cast<uint8_t>((step + 1) >> 8);
  }
  int undone = 0;
  while (editor::UndoStep()) ++undone;
  EXPECT_EQ(undone, editor::kUndoSteps);
  // The state kUndoSteps steps back: after step 5 of kUndoSteps + 5.
  EXPECT_EQ(editor::IconBitmap.bytes[0], 5);
  EXPECT_EQ(editor::IconBitmap.bytes[1], 0);
  EXPECT_EQ(editor::RedoStepCount(), editor::kUndoSteps);
  // The editor state is global, so it is reset again for whatever test runs next in this process.
  editor::ResetEditorState();
}

TEST_F(KavUndoTest, TheKeysWaitWhileAPullDownOrAFileDialogTakesTheKeyboard) {
  ClickCell(4, 4);
  s().Key(platform::Key::Char, 'f', /*alt=*/true);
  Undo();
  EXPECT_TRUE(icon::GetPixel(editor::IconBitmap, 4, 4)) << "a pull-down is open";
  s().Key(platform::Key::Escape);
  ChooseFile('v');
  // The check after this also shows that the Ctrl+Z given under the pull-down was dropped, not
  // kept until the menu closed.
  Undo();
  EXPECT_TRUE(icon::GetPixel(editor::IconBitmap, 4, 4)) << "a file dialog stands";
  CancelDialog();
  ChooseFile('l');  // the prompt is no dialog: the keys act beside it
  ASSERT_TRUE(ShowsText("Save current work?", 0));
  Undo();
  EXPECT_FALSE(icon::GetPixel(editor::IconBitmap, 4, 4));
}

TEST_F(KavUndoTest, CtrlSSavesAsFileSaveDoes) {
  ClickCell(5, 5);
  s().Key(platform::Key::Char, 's', false, /*ctrl=*/true);
  ASSERT_EQ(DialogTitle(), "Save as");
  ConfirmDialog("KEYED");
  EXPECT_TRUE(fs::is_regular_file(dir_ / "KEYED.C"));
  EXPECT_EQ(editor::ModifiedFlag, 0);
  ClickCell(6, 6);
  s().Key(platform::Key::Char, 's', false, true);
  EXPECT_EQ(DialogTitle(), "") << "the current file is written without asking";
  EXPECT_EQ(editor::ModifiedFlag, 0);
  // Reading the file back proves the second save: cell (6, 6) was painted after the first one, so
  // only the silent write can have put it there.
  std::istringstream text(ReadFile(dir_ / "KEYED.C"));
  icon::Icon saved;
  ASSERT_TRUE(icon::ReadIconSource(text, saved));
  EXPECT_EQ(saved, editor::IconBitmap);
}

}  // namespace
}  // namespace kav_test
