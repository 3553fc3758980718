// Pull-down menus: opening by click, hover and Alt+letter, the keys of an open menu, choosing,
// closing without choosing, and the screen that comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/session.h"
#include "toolkit/session.h"
#include "toolkit/toolkit.h"

namespace {

using platform::Key;
using namespace toolkit;

std::vector<std::string> chosen;
bool popup_open_in_handler = false;

// Popups stand above every other frame, so one is open when the top frame is one.
bool AnyPopup() {
  return IsPopupFrame(TopFrame());
}

template <const char* kName>
int Record(FrameHandle, AreaHandle) {
  chosen.push_back(kName);
  popup_open_in_handler |= AnyPopup();
  return 0;
}
constexpr char kLoad[] = "Load", kSave[] = "Save", kSaveAs[] = "Save as", kExit[] = "Exit",
               kAbout[] = "About", kBeneath[] = "beneath";

// The editor's menus: white on cyan, File with a separator before Exit, Info with About.
// Bar titles: " File " at x 8-55, " Info " at x 56-103. The File pull-down stands at x 8-85,
// y 17-94; its entries are 16 pixels tall from y 19, the separator 8 (y 67-74).
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chosen.clear();
    popup_open_in_handler = false;
    SelectBitmapFont(BuiltInFont14());
    SetMenuColour(3);
    SetMenuTitleColour(15);
    SetMenuEntryColours(15, 15);
    SetMenuLineColour(15);
    MenuHandle file = CreateMenu(BuiltInFont14());
    AddMenuEntry(file, "~L~oad", 1, Record<kLoad>);
    AddMenuEntry(file, "~S~ave", 1, Record<kSave>);
    AddMenuEntry(file, "Sa~v~e as", 1, Record<kSaveAs>);
    AddMenuEntry(file, "-", 0, nullptr);
    AddMenuEntry(file, "E~x~it", 1, Record<kExit>);
    MenuHandle info = CreateMenu(BuiltInFont14());
    AddMenuEntry(info, "~A~bout KAV", 1, Record<kAbout>);
    bar = CreateMenuBar(0, 0, LastScreenX());
    AddMenuBarTitle(" ~F~ile ", file);
    AddMenuBarTitle(" ~I~nfo ", info);
    AddGlobalKeyClick(bar, nullptr, Key::Escape, 0, nullptr);
    SetClickAreasHover(bar, Hover::Off);
    // A frame with a click area beneath the pull-down's place.
    int x = 30, y = 40, w = 150, h = 100;
    beneath = CreateFrame(x, y, w, h);
    DefineClickArea(beneath, 0, 0, 150, 100, 1, Record<kBeneath>, Hover::Off);
    s.Settle();
  }

  static constexpr int kFileX = 30, kInfoX = 78, kTitleY = 8;
  static int EntryY(int index) { return index < 4 ? 19 + 16 * index + 8 : 75 + 8; }

  std::vector<uint8_t> Region(int x1, int y1, int x2, int y2) {
    std::vector<uint8_t> out;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) out.push_back(s.Pixel(x, y));
    return out;
  }

  testing_support::Session s;
  FrameHandle bar = nullptr;
  FrameHandle beneath = nullptr;
};

TEST_F(MenuTest, BarSpansTheTopSeventeenRowsWhiteOnCyanWithUnderlinedHotLetters) {
  EXPECT_EQ(FrameRect(bar).y1, 0);
  EXPECT_EQ(FrameRect(bar).y2, 16);
  EXPECT_EQ(FrameRect(bar).x2, LastScreenX());
  EXPECT_EQ(s.Pixel(300, 8), 3);
  EXPECT_EQ(s.Pixel(300, 17), s.Pixel(300, 21));  // the desktop's lattice below the bar
  // "F" is the second character of " File ": x 16-23; its underline is a full row of white.
  int underline_whites = 0;
  for (int x = 16; x <= 23; ++x) underline_whites += s.Pixel(x, 1 + 14 - 2) == 15;
  EXPECT_EQ(underline_whites, 8);
  // "i" of "File" is not underlined.
  int other = 0;
  for (int x = 24; x <= 31; ++x) other += s.Pixel(x, 1 + 14 - 2) == 15;
  EXPECT_LT(other, 8);
  s.KeepScreenshot("menu_bar");
}

TEST_F(MenuTest, ClickOnTitleOpensAndClickOnEntryChoosesAfterClosing) {
  std::vector<uint8_t> before = Region(0, 17, 120, 120);
  s.Click(kFileX, kTitleY);
  ASSERT_TRUE(AnyPopup());
  // Load is highlighted (inverse), Save is white on cyan.
  EXPECT_EQ(s.Pixel(12, EntryY(0)), 15);
  EXPECT_EQ(s.Pixel(12, EntryY(1)), 3);
  s.KeepScreenshot("menu_open");
  s.Click(40, EntryY(1));
  EXPECT_EQ(chosen, std::vector<std::string>{kSave});
  EXPECT_FALSE(popup_open_in_handler);
  EXPECT_FALSE(AnyPopup());
  EXPECT_EQ(Region(0, 17, 120, 120), before);
}

TEST_F(MenuTest, PressOnTitleDragToEntryAndReleaseChooses) {
  s.Drag(kFileX, kTitleY, 40, EntryY(4));
  EXPECT_EQ(chosen, std::vector<std::string>{kExit});
  EXPECT_FALSE(AnyPopup());
}

TEST_F(MenuTest, PassingOverATitleOpensNothingWithHoverOff) {
  s.MoveTo(kFileX, kTitleY);
  s.MoveTo(kInfoX, kTitleY);
  EXPECT_FALSE(AnyPopup());
}

TEST_F(MenuTest, PassingOverATitleOpensItWithHoverOn) {
  SetClickAreasHover(bar, Hover::On);
  s.MoveTo(kFileX, kTitleY);
  EXPECT_TRUE(AnyPopup());
}

TEST_F(MenuTest, SeparatorIsALineAndIsNeverChosen) {
  s.Click(kFileX, kTitleY);
  EXPECT_EQ(s.Pixel(40, 70), 15);  // the line, in the line colour
  EXPECT_EQ(s.Pixel(40, 68), 3);
  s.Click(40, 70);
  EXPECT_TRUE(chosen.empty());
  EXPECT_TRUE(AnyPopup());
  // Upwards from Exit, the keys step over it to "Save as".
  s.Key(Key::Up);  // from Load (the first) wraps to Exit
  s.Key(Key::Up);
  s.Key(Key::Enter);
  EXPECT_EQ(chosen, std::vector<std::string>{kSaveAs});
}

struct KeyCase {
  const char* name;
  std::vector<std::pair<Key, char>> keys;  // after Alt+F
  std::vector<std::string> expected;
};

class MenuKeys : public MenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeys, AltLetterThenKeys) {
  s.Key(Key::Char, 'f', /*alt=*/true);
  ASSERT_TRUE(AnyPopup());
  for (auto [key, ch] : GetParam().keys) s.Key(key, ch);
  EXPECT_EQ(chosen, GetParam().expected);
  EXPECT_FALSE(AnyPopup());
  EXPECT_FALSE(popup_open_in_handler);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuKeys,
    ::testing::Values(
        KeyCase{"EnterChoosesTheFirst", {{Key::Enter, 0}}, {kLoad}},
        KeyCase{"DownDownEnter", {{Key::Down, 0}, {Key::Down, 0}, {Key::Enter, 0}}, {kSaveAs}},
        KeyCase{"DownSkipsTheSeparator",
                {{Key::Down, 0}, {Key::Down, 0}, {Key::Down, 0}, {Key::Enter, 0}},
                {kExit}},
        KeyCase{"DownWrapsToTheTop",
                {{Key::Down, 0}, {Key::Down, 0}, {Key::Down, 0}, {Key::Down, 0}, {Key::Enter, 0}},
                {kLoad}},
        KeyCase{"HotLetter", {{Key::Char, 'x'}}, {kExit}},
        KeyCase{"HotLetterUpperCase", {{Key::Char, 'V'}}, {kSaveAs}},
        KeyCase{"RightMovesToInfo", {{Key::Right, 0}, {Key::Enter, 0}}, {kAbout}},
        KeyCase{"LeftWrapsToInfo", {{Key::Left, 0}, {Key::Char, 'a'}}, {kAbout}},
        KeyCase{"EscapeCloses", {{Key::Escape, 0}}, {}},
        KeyCase{"EscapeThenEnterChoosesNothing", {{Key::Escape, 0}, {Key::Enter, 0}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, HotLetterAsTypedTextChooses) {
  // The window sends a plain letter as text, not as a key.
  s.Key(Key::Char, 'f', true);
  s.Type("x");
  EXPECT_EQ(chosen, std::vector<std::string>{kExit});
}

TEST_F(MenuTest, AltLetterOfTheOtherTitleSwitchesMenus) {
  s.Key(Key::Char, 'f', true);
  s.Key(Key::Char, 'i', true);
  s.Key(Key::Enter);
  EXPECT_EQ(chosen, std::vector<std::string>{kAbout});
}

TEST_F(MenuTest, ClickOutsideClosesWithoutChoosingAndDoesNotReachTheFrameBeneath) {
  std::vector<uint8_t> before = Region(0, 0, 200, 150);
  s.Click(kFileX, kTitleY);
  ASSERT_TRUE(AnyPopup());
  s.Click(150, 120);  // on the frame beneath, outside the pull-down
  EXPECT_FALSE(AnyPopup());
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(Region(0, 0, 200, 150), before);
  s.Click(150, 120);  // with the menu closed the frame gets its click
  EXPECT_EQ(chosen, std::vector<std::string>{kBeneath});
}

TEST_F(MenuTest, ClickOnTheOpenTitleClosesAndOnTheOtherSwitches) {
  s.Click(kFileX, kTitleY);
  s.Click(kInfoX, kTitleY);
  ASSERT_TRUE(AnyPopup());
  s.Click(90, 27);  // "About KAV", the only entry of Info
  EXPECT_EQ(chosen, std::vector<std::string>{kAbout});
  s.Click(kFileX, kTitleY);
  s.Click(kFileX, kTitleY);
  EXPECT_FALSE(AnyPopup());
}

TEST_F(MenuTest, GlobalEscapeClosesTheOpenPullDown) {
  // The editor's AddGlobalKeyClick(bar, nullptr, Esc, 0, nullptr) path, without the menu's own
  // key hook in front of it.
  s.Click(kFileX, kTitleY);
  ASSERT_TRUE(RunFrameKeyClick(bar, Key::Escape, 0));
  s.Settle();
  EXPECT_FALSE(AnyPopup());
}

TEST_F(MenuTest, FrozenBarOpensNothing) {
  FreezeFramesExcept(beneath);
  s.Key(Key::Char, 'f', true);
  s.Click(kFileX, kTitleY);
  EXPECT_FALSE(AnyPopup());
  UnfreezeFrames();
  s.Key(Key::Char, 'f', true);
  EXPECT_TRUE(AnyPopup());
}

TEST(MenuEdge, PullDownAtTheRightEdgeMovesLeftToStayOnTheScreen) {
  testing_support::Session s;
  MenuHandle wide = CreateMenu(BuiltInFont14());
  AddMenuEntry(wide, "A rather long entry ~t~ext", 1, nullptr);
  CreateMenuBar(0, 0, LastScreenX());
  AddMenuBarTitle("~F~ill" + std::string(63, ' '), wide);
  AddMenuBarTitle("~W~ide", wide);  // x 544-591; the pull-down is 230 pixels wide
  s.Key(Key::Char, 'w', true);
  FrameHandle pull_down = TopFrame();
  ASSERT_TRUE(IsPopupFrame(pull_down));
  EXPECT_EQ(FrameRect(pull_down).x2, LastScreenX());
  EXPECT_GT(FrameRect(pull_down).x1, 0);
}

TEST_F(MenuTest, PullDownRestoresWhatItCoveredOnEverySwitch) {
  std::vector<uint8_t> before = Region(0, 0, 250, 150);
  s.Key(Key::Char, 'f', true);
  s.Key(Key::Right);
  s.Key(Key::Right);
  s.Key(Key::Escape);
  EXPECT_EQ(Region(0, 0, 250, 150), before);
}

}  // namespace
