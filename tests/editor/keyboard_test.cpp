// KAV from the keyboard: without a mouse (/NOMOUSE) a whole session — drawing, Exit, the prompt,
// Save as — works with the arrow keys and Space; with a mouse the keyboard pointer works too,
// cell by cell over the grid, and Space held (or Shift with the arrows) paints a stroke.
#include <cstdlib>
#include <filesystem>

#include "icon/icon_bitmap.h"
#include "tests/editor/kav_fixture.h"
#include "toolkit/toolkit.h"

namespace kav_test {
namespace {

class KavNoMouseTest : public KavTest {
 public:
  void SetUp() override {
    KavTest::SetUp();
    ASSERT_EQ(RunTitleScreen(platform::AdapterKind::Vga), editor::TitleEnd::KeyWaiting);
    static char program[] = "kav";
    static char option[] = "/nomouse";
    static char* argv[] = {program, option, nullptr};
    toolkit::SetCommandLine(2, argv);
    for (editor::KavStep step :
         {editor::KavStep::WriteDesktopSettings, editor::KavStep::StartToolkit,
          editor::KavStep::InstallCriticalErrorHandler, editor::KavStep::SetUpMainScreen})
      ASSERT_TRUE(editor::RunKavStep(step));
    s().Settle();
  }

  // Space is a click: the button goes up again at the next pass, which here runs once the
  // moment has passed (in the window the loop's wait ends by itself).
  void SpaceClick() {
    s().Key(platform::Key::Space);
    s().Settle();
  }

  // Arrow keys until the pointer stands in the cell.
  void PointAtCell(int column, int row) {
    for (int guard = 0; guard < 400; ++guard) {
      int x = 0, y = 0;
      toolkit::GetPointerPosition(x, y);
      const int want_x = CellX(column), want_y = CellY(row);
      if (std::abs(x - want_x) <= 3 && std::abs(y - want_y) <= 3) return;
      // Shift moves in big steps while far away.
      if (std::abs(x - want_x) > 3)
        s().Key(x < want_x ? platform::Key::Right : platform::Key::Left, 0, false, false,
                std::abs(x - want_x) > 40);
      else
        s().Key(y < want_y ? platform::Key::Down : platform::Key::Up, 0, false, false,
                std::abs(y - want_y) > 40);
    }
    FAIL() << "the pointer did not reach cell " << column << ", " << row;
  }
};

TEST_F(KavNoMouseTest, AWholeSessionFromTheKeyboard) {
  s().MoveTo(CellX(1), CellY(1));  // a mouse, if one were there, is not followed
  s().Press();
  s().Release();
  EXPECT_FALSE(icon::GetPixel(editor::IconBitmap, 1, 1));

  PointAtCell(4, 6);
  SpaceClick();
  EXPECT_TRUE(icon::GetPixel(editor::IconBitmap, 4, 6));
  PointAtCell(5, 6);
  SpaceClick();
  EXPECT_TRUE(icon::GetPixel(editor::IconBitmap, 5, 6));
  EXPECT_EQ(editor::ModifiedFlag, 1);

  ChooseFile('x');
  ASSERT_TRUE(ShowsText("Save current work?", 0));
  SpaceClick();  // the pointer stands on "OK"
  ASSERT_EQ(DialogTitle(), "Save as");
  ConfirmDialog("keys");
  EXPECT_TRUE(s().ended());
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "KEYS.C"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "KAV.CFG"));
}

bool Set(int column, int row) {
  return icon::GetPixel(editor::IconBitmap, static_cast<int16_t>(column),
                        static_cast<int16_t>(row)) != 0;
}

class KavKeyboardPointerTest : public KavTest {
 public:
  void SetUp() override {
    KavTest::SetUp();
    StartKav();
    s().MoveTo(CellX(3), CellY(5));
  }
  void PointerAt(int& x, int& y) const { toolkit::GetPointerPosition(x, y); }
  void ExpectPointerInCell(int column, int row) {
    int x = 0, y = 0;
    PointerAt(x, y);
    EXPECT_EQ(x, CellX(column));
    EXPECT_EQ(y, CellY(row));
  }
};

TEST_F(KavKeyboardPointerTest, ArrowsGoFromCellToCellOverTheGrid) {
  s().Key(platform::Key::Right);
  ExpectPointerInCell(4, 5);
  s().Key(platform::Key::Down);
  s().Key(platform::Key::Down);
  ExpectPointerInCell(4, 7);
  s().Key(platform::Key::Left);
  s().Key(platform::Key::Up);
  ExpectPointerInCell(3, 6);
  EXPECT_EQ(editor::IconBitmap, icon::Icon{}) << "moving paints nothing";
  // Off the grid the arrows move the pointer by a few pixels again.
  s().MoveTo(500, 400);
  s().Key(platform::Key::Left);
  int x = 0, y = 0;
  PointerAt(x, y);
  EXPECT_EQ(x, 496);
}

TEST_F(KavKeyboardPointerTest, SpaceHeldPaintsARunAsOneStroke) {
  ClickCell(5, 5);  // a set cell on the way
  s().MoveTo(CellX(3), CellY(5));
  s().KeyDown(platform::Key::Space);
  for (int i = 0; i < 4; ++i) s().Key(platform::Key::Right);
  s().KeyUp(platform::Key::Space);
  for (int column = 3; column <= 7; ++column) EXPECT_TRUE(Set(column, 5)) << column;
  EXPECT_TRUE(ScreenShowsIcon());
  // The stroke ended with the key: a tap on a set cell now starts a clearing one.
  s().Key(platform::Key::Space);
  EXPECT_FALSE(Set(7, 5));
  s().Key(platform::Key::Char, 'z', false, true);
  s().Key(platform::Key::Char, 'z', false, true);
  EXPECT_EQ(editor::IconBitmap, [] {
    icon::Icon one;
    icon::SetPixel(one, 5, 5);
    return one;
  }()) << "the held run was one undo step";
}

TEST_F(KavKeyboardPointerTest, ShiftArrowsPaintARunUntilShiftIsLetGo) {
  ClickCell(3, 5);
  s().KeyDown(platform::Key::Down, /*shift=*/true);
  s().KeyDown(platform::Key::Down, true);
  s().KeyDown(platform::Key::Right, true);
  s().KeyUp(platform::Key::Shift);
  EXPECT_TRUE(Set(3, 6));
  EXPECT_TRUE(Set(3, 7));
  EXPECT_TRUE(Set(4, 7));
  s().Key(platform::Key::Right);
  EXPECT_FALSE(Set(5, 7)) << "the button went up with Shift";
}

}  // namespace
}  // namespace kav_test
