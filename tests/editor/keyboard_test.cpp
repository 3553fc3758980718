// KAV without a mouse (/NOMOUSE): the arrow keys move the pointer, Space is the left button,
// and a whole session — drawing, Exit, the prompt, Save as — works from the keyboard.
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

}  // namespace
}  // namespace kav_test
