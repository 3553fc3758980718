// Ways a user could lose work or get an icon they did not draw, worked the way a hand works:
// presses that last about 90 ms, a double click with 120 ms between its presses, a slide across
// buttons with the button held, Ctrl-C and signals, the window closed while a dialog stands.
#include <filesystem>
#include <sstream>

#include "editor/recovery_copy.h"
#include "icon/icon_bitmap.h"
#include "icon/icon_source_file.h"
#include "tests/editor/kav_fixture.h"
#include "toolkit/toolkit.h"

namespace kav_test {
namespace {

namespace fs = std::filesystem;

icon::Icon IconInFile(const fs::path& path) {
  std::istringstream text(ReadFile(path));
  icon::Icon read;
  EXPECT_TRUE(icon::ReadIconSource(text, read)) << path;
  return read;
}

class KavLostWorkTest : public KavTest {
 public:
  void SetUp() override {
    KavTest::SetUp();
    fs::copy_file(fs::path(KAV_FIXTURES_DIR) / "editor" / "SMILE.C", dir_ / "SMILE.C");
    fs::copy_file(fs::path(KAV_FIXTURES_DIR) / "editor" / "NOTICON.C", dir_ / "NOTICON.C");
    StartKav();
  }

  // The list row of a file in the open dialog, double-clicked by hand. The dialog stands
  // centred, 400 by 306, its list rows of 14 pixels from 45 below its corner; so it stands over
  // the grid, and the row is over a grid cell once the dialog has gone.
  void DoubleClickFileInDialog(const std::string& name) {
    ASSERT_NE(DialogTitle(), "");
    const int x1 = (toolkit::LastScreenX() + 1 - 400) / 2;
    const int y1 = (toolkit::LastScreenY() + 1 - 306) / 2;
    // ".." first, then the files by name: NOTICON.C, SMILE.C.
    const int row = name == "NOTICON.C" ? 1 : 2;
    s().HumanDoubleClick(x1 + 14 + 16, y1 + 45 + row * 14 + 7);
  }

  bool ButtonDrawnPressed(int button) {
    const toolkit::Rect t = ToolCorner();
    const editor::ToolButton& b = editor::ToolButtons[button];
    // Pressed in: dark grey along the top edge inside the outline; raised: white.
    return Pixel(t.x1 + b.x1 + 5, t.y1 + b.y1 + 1) == 8;
  }
};

TEST_F(KavLostWorkTest, DoubleClickInTheLoadDialogLoadsExactlyTheFile) {
  ChooseFile('l');
  DoubleClickFileInDialog("SMILE.C");
  EXPECT_EQ(DialogTitle(), "");
  EXPECT_EQ(editor::IconBitmap, IconInFile(dir_ / "SMILE.C"));
  EXPECT_EQ(editor::ModifiedFlag, 0);
  EXPECT_TRUE(ScreenShowsIcon());
  // The next press is an ordinary one again.
  ClickCell(0, 0);
  EXPECT_TRUE(icon::GetPixel(editor::IconBitmap, 0, 0));
}

TEST_F(KavLostWorkTest, DoubleClickOnAFileWithoutAnIconLeavesTheBoxToBeRead) {
  ChooseFile('l');
  DoubleClickFileInDialog("NOTICON.C");
  EXPECT_TRUE(ShowsText("This is not an icon file", 0));
  s().HumanClick(285, 135);  // its OK, where the pointer already is
  EXPECT_FALSE(ShowsText("This is not an icon file", 0));
}

TEST_F(KavLostWorkTest, APressThatClosesAPullDownPaintsNothing) {
  // The File pull-down, cyan, stands over the logo's light grey.
  auto pull_down_open = [this] { return Pixel(20, 62) == 3; };
  s().Key(platform::Key::Char, 'f', /*alt=*/true);
  ASSERT_TRUE(pull_down_open());
  s().HumanClick(CellX(5), CellY(20));
  EXPECT_FALSE(pull_down_open());
  EXPECT_EQ(editor::IconBitmap, icon::Icon{});
  EXPECT_EQ(editor::ModifiedFlag, 0);
}

TEST_F(KavLostWorkTest, AThirdToolButtonInOneHeldSlideActs) {
  ClickCell(9, 10);
  const toolkit::Rect t = ToolCorner();
  const int x = t.x1 + 27;
  auto middle = [&](int button) {
    return t.y1 + (editor::ToolButtons[button].y1 + editor::ToolButtons[button].y2) / 2;
  };
  s().MoveTo(x, middle(0));
  s().Press();
  // The slide stops just inside the third button and holds still there.
  const int third_top = t.y1 + editor::ToolButtons[2].y1;
  for (int y = middle(0) + 1; y <= third_top; ++y) s().MoveTo(x, y);
  EXPECT_TRUE(ButtonDrawnPressed(2));
  EXPECT_FALSE(ButtonDrawnPressed(1));
  s().Wait(90);
  s().Release();
  EXPECT_FALSE(ButtonDrawnPressed(2));
  EXPECT_TRUE(icon::GetPixel(editor::IconBitmap, 8, 10)) << "shifted left once";
  EXPECT_FALSE(icon::GetPixel(editor::IconBitmap, 9, 10));
}

// The window's close button while a file dialog stands: nothing beneath it may act, so Exit
// runs once the dialog has closed.
TEST_F(KavLostWorkTest, ClosingTheWindowWaitsForTheFileDialog) {
  ClickCell(2, 2);
  ChooseFile('v');
  s().CloseWindow();
  EXPECT_FALSE(s().ended());
  EXPECT_FALSE(ShowsText("Save current work?", 0));
  s().HumanClick(110, 130);  // where the prompt's OK would peek out beside the dialog
  EXPECT_EQ(DialogTitle(), "Save as");
  EXPECT_FALSE(fs::exists(dir_ / "KAV.CFG")) << "Exit has not run";
  CancelDialog();
  EXPECT_TRUE(ShowsText("Save current work?", 0));
  EXPECT_TRUE(fs::exists(dir_ / "KAV.CFG"));
  PromptDiscard();
  EXPECT_TRUE(s().ended());
}

TEST_F(KavLostWorkTest, ClosingTheWindowDuringALoadDialogEndsAfterIt) {
  ChooseFile('l');
  s().CloseWindow();
  EXPECT_FALSE(s().ended());
  ConfirmDialog("SMILE");
  EXPECT_TRUE(s().ended()) << "the load left nothing unsaved";
  EXPECT_TRUE(fs::exists(dir_ / "KAV.CFG"));
}

// Ctrl-C, Ctrl-Break and the signals end kav at once; unsaved work stays in the recovery copy,
// which the next start offers back.
struct BreakCase {
  const char* name;
  void (*end)(testing_support::Session& s);
  bool unsaved;
};

class KavBreakTest : public KavTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(KavBreakTest, UnsavedWorkStaysInTheRecoveryCopy) {
  const BreakCase& c = GetParam();
  StartKav();
  if (c.unsaved) {
    Stroke(CellX(1), CellY(1), CellX(6), CellY(1));
    ClickTool(6);  // Invert
  }
  const icon::Icon drawn = editor::IconBitmap;
  ::testing::internal::CaptureStderr();
  c.end(s());
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(s().ended());
  EXPECT_NE(s().output().find("BYE..."), std::string::npos);
  EXPECT_TRUE(fs::is_empty(dir_)) << "neither KAV.CFG nor anything else is written there";
  if (!c.unsaved) {
    EXPECT_TRUE(RecoveryFiles().empty());
    EXPECT_EQ(said, "");
    return;
  }
  const std::string copy = editor::OwnRecoveryCopyPath();
  ASSERT_NE(copy, "");
  EXPECT_EQ(IconInFile(copy), drawn) << "an ordinary icon file";
  EXPECT_NE(said.find(copy), std::string::npos) << said;
  EXPECT_NE(said.find("the next kav offers it back"), std::string::npos) << said;
  // The copy and its lock; no temporary file beside them.
  EXPECT_EQ(RecoveryFiles().size(), 2u);

  // The next kav (this one gone, its lock with it) offers it back.
  editor::ResetEditorState();
  StartKav();
  ASSERT_TRUE(editor::RunKavStep(editor::KavStep::OpenCommandLineFile));
  s().Settle();
  ASSERT_TRUE(ShowsText("Unsaved unnamed icon from ", 0));
  s().HumanClick(143, 130);  // RECOVER, where the pointer stands
  EXPECT_EQ(editor::IconBitmap, drawn);
  EXPECT_EQ(editor::ModifiedFlag, 1);
}

const BreakCase kBreaks[] = {
    {"Interrupt", [](testing_support::Session& s) { s.Interrupt(); }, true},
    {"CtrlC", [](testing_support::Session& s) { s.Key(platform::Key::Char, 'c', false, true); },
     true},
    {"CtrlBreak", [](testing_support::Session& s) { s.Key(platform::Key::Break); }, true},
    {"InterruptDuringAButtonPress",
     [](testing_support::Session& s) {
       s.MoveTo(307, 90);  // the first tool button, followed until its release
       s.Press();
       s.Interrupt();
     },
     true},
    {"InterruptWithNothingUnsaved", [](testing_support::Session& s) { s.Interrupt(); }, false},
    {"CtrlCWithNothingUnsaved",
     [](testing_support::Session& s) { s.Key(platform::Key::Char, 'c', false, true); }, false},
};

INSTANTIATE_TEST_SUITE_P(Ends, KavBreakTest, ::testing::ValuesIn(kBreaks),
                         [](const ::testing::TestParamInfo<BreakCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(KavTest, SavedWorkLeavesNoRecoveryCopy) {
  StartKav();
  ClickCell(3, 3);
  ASSERT_EQ(RecoveryFiles().size(), 2u);
  ChooseFile('v');
  ConfirmDialog("DONE");
  EXPECT_TRUE(RecoveryFiles().empty());
  s().Interrupt();
  EXPECT_TRUE(s().ended());
  EXPECT_TRUE(RecoveryFiles().empty());
}

}  // namespace
}  // namespace kav_test
