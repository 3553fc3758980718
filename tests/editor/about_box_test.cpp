// The About box: shown by the Info menu with the pointer on its "OK", closed by a release over
// "OK", not modal, one more box for each choice.
#include "tests/editor/kav_fixture.h"
#include "toolkit/toolkit.h"

namespace kav_test {
namespace {

const char kAboutText[] = " Ostrell Icon Editor   Version 1.04";

TEST_F(KavTest, AboutBoxShowsAndClosesWithItsOk) {
  StartKav();
  std::vector<uint8_t> before;
  for (int y = 100; y <= 185; ++y)
    for (int x = 100; x <= 428; ++x) before.push_back(Pixel(x, y));
  ChooseAbout();
  EXPECT_TRUE(ShowsText(kAboutText, 0));
  int x = 0, y = 0;
  toolkit::GetPointerPosition(x, y);
  EXPECT_EQ(x, 401);
  EXPECT_EQ(y, 168);
  EXPECT_EQ(editor::ModifiedFlag, 0);

  // Pressing "OK" and sliding off leaves it open.
  s().Press();
  s().MoveTo(401, 200);
  s().Release();
  EXPECT_TRUE(ShowsText(kAboutText, 0));

  s().Click(401, 168);
  EXPECT_FALSE(ShowsText(kAboutText, 0));
  std::vector<uint8_t> after;
  for (int y2 = 100; y2 <= 185; ++y2)
    for (int x2 = 100; x2 <= 428; ++x2) after.push_back(Pixel(x2, y2));
  EXPECT_TRUE(before == after) << "what was under the box comes back";
  EXPECT_TRUE(ScreenShowsIcon());
}

TEST_F(KavTest, AboutBoxIsNotModalAndEachChoiceAddsOne) {
  StartKav();
  ChooseAbout();
  ClickCell(0, 30);  // the grid below the box still works
  EXPECT_EQ(editor::ModifiedFlag, 1);
  ChooseAbout();
  s().Click(401, 168);
  EXPECT_TRUE(ShowsText(kAboutText, 0)) << "the older box is still there";
  s().Click(401, 168);
  EXPECT_FALSE(ShowsText(kAboutText, 0));
  EXPECT_EQ(editor::CurrentFilePath, "");
}

// The File menu's pull-down covers the logo while it is open.
bool LogoIntact(const KavTest& t) {
  const toolkit::Rect logo = toolkit::WindowRect(editor::LogoPanel);
  for (int i = 0; i < editor::LogoPicture.pixel_count; ++i) {
    const toolkit::PicturePixel& p = editor::LogoPicture.pixels[i];
    if (t.Pixel(logo.x1 + 5 + p.x, logo.y1 + 5 + p.y) != p.colour) return false;
  }
  return true;
}

TEST_F(KavTest, MenusOpenOnAClickAndCloseWithEsc) {
  StartKav();
  s().MoveTo(25, 8);  // passing over " File " opens nothing
  s().MoveTo(35, 9);
  EXPECT_TRUE(LogoIntact(*this));
  s().Click(30, 8);
  EXPECT_FALSE(LogoIntact(*this));
  s().Key(platform::Key::Escape);
  EXPECT_TRUE(LogoIntact(*this));
  // A click on an entry chooses it: "Sa~v~e as".
  s().Click(30, 8);
  s().Click(40, 59);
  EXPECT_EQ(DialogTitle(), "Save as");
  CancelDialog();
  // "~A~bout KAV" by the mouse.
  s().Click(170, 8);
  s().Click(190, 27);
  EXPECT_TRUE(ShowsText(kAboutText, 0));
}

}  // namespace
}  // namespace kav_test
