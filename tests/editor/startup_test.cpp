// Start-up: the title screen's branches by display, the main screen at its default places and
// at the places KAV.CFG remembers, and the ways a run ends at once.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "icon/icon_bitmap.h"
#include "icon/icon_source_file.h"
#include "platform/pc/video_adapter.h"
#include "tests/editor/kav_fixture.h"
#include "toolkit/toolkit.h"

namespace kav_test {
namespace {

using platform::AdapterKind;

std::string TextRow(const platform::VideoAdapter& adapter, int row) {
  std::string text;
  for (int column = 0; column < platform::VideoAdapter::kTextColumns; ++column)
    text += static_cast<char>(adapter.text_cell(column, row) & 0xff);
  return text;
}

bool TitleFontLoaded(const platform::VideoAdapter& adapter) {
  for (int code : {0x41, 0xCA, 0xCB, 0xDC})
    if (std::memcmp(adapter.glyph(code), &editor::TitleFont[code * 14], 14) != 0) return false;
  return true;
}

struct TitleCase {
  AdapterKind kind;
  bool font_loaded;
  int rows_minus_one;  // -1: the adapter's own value stays
};

void PrintTo(const TitleCase& c, std::ostream* os) {
  *os << "display type " << int(platform::VideoAdapter(c.kind).display_type());
}

std::string DisplayName(const ::testing::TestParamInfo<TitleCase>& info) {
  static const char* const kNames[] = {"None", "Mda", "Cga", "Ega", "Mcga", "Vga", "Hercules"};
  return kNames[static_cast<int>(info.param.kind)];
}

class KavTitleScreenTest : public KavTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(KavTitleScreenTest, LoadsTheFontOnlyWhereTheDisplayTakesIt) {
  const TitleCase& c = GetParam();
  platform::VideoAdapter before(c.kind);
  const uint8_t own_rows = before.ReadBiosByte(platform::VideoAdapter::kBiosRowsMinusOne);

  ASSERT_EQ(RunTitleScreen(c.kind), editor::TitleEnd::KeyWaiting);
  const platform::VideoAdapter& adapter = s().machine().adapter();
  EXPECT_EQ(TitleFontLoaded(adapter), c.font_loaded);
  EXPECT_EQ(editor::TitleFontFlag, c.font_loaded ? 1 : 0);
  EXPECT_EQ(adapter.ReadBiosByte(platform::VideoAdapter::kBiosRowsMinusOne),
            c.rows_minus_one < 0 ? own_rows : c.rows_minus_one);
  if (c.font_loaded) {
    EXPECT_EQ(adapter.char_height(), 14);
  }

  // The name from column 27, the version from column 35, the prompt on line 25 from column 28.
  EXPECT_EQ(TextRow(adapter, 0).substr(26, 3), "\xDB\xDB\xB1");
  EXPECT_EQ(TextRow(adapter, 8).substr(26, 28), "Ostrell Icon Editor for TCXL");
  EXPECT_EQ(TextRow(adapter, 9).substr(34, 12), "Version 1.04");
  EXPECT_EQ(TextRow(adapter, 24).substr(27, 25), "Press Any Key to Continue");
  // Line 12: the circled C of the title font, or the plain sign.
  const std::string notice = TextRow(adapter, 11);
  if (c.font_loaded) {
    EXPECT_NE(notice.find("\xCA\xCB The KAV authors"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("(C)"), std::string::npos);
  } else {
    EXPECT_NE(notice.find("(C) The KAV authors"), std::string::npos) << notice;
  }
  // The key only ended the wait.
  EXPECT_FALSE(s().machine().KeyWaiting());
}

INSTANTIATE_TEST_SUITE_P(Displays, KavTitleScreenTest,
                         ::testing::Values(TitleCase{AdapterKind::Ega, true, 24},
                                           TitleCase{AdapterKind::Vga, true, 27},
                                           TitleCase{AdapterKind::Mcga, true, 27},
                                           TitleCase{AdapterKind::Cga, false, -1},
                                           TitleCase{AdapterKind::Mda, false, -1},
                                           TitleCase{AdapterKind::Hercules, false, -1},
                                           TitleCase{AdapterKind::None, false, -1}),
                         DisplayName);

TEST_F(KavTest, TitleLinesFitTheScreenAndEndAsOnAConsole) {
  for (int line = 0; line < editor::kTitleLineCount; ++line) {
    const std::string text = editor::TitleScreenText[line];
    if (line < 24) {
      ASSERT_GE(text.size(), 2u);
      EXPECT_EQ(text.substr(text.size() - 2), "\n\r") << "line " << line + 1;
      EXPECT_LT(text.size() - 2, 80u) << "line " << line + 1;
    } else {
      EXPECT_EQ(text.find('\n'), std::string::npos);
    }
  }
  // The glyph pair draws one circle: the left half's right edge meets the right half's left.
  const uint8_t* left = &editor::TitleFont[0xCA * 14];
  const uint8_t* right = &editor::TitleFont[0xCB * 14];
  EXPECT_EQ(left[0] & 1, 1);
  EXPECT_EQ(right[0] & 0x80, 0x80);
}

// The title's notice and every icon file's say the same about rights: KAV is free under the MIT
// licence, the icon drawn is the user's, TCXL is its authors' own.
TEST(RightsNotice, TitleScreenAndIconFileSayTheSame) {
  const std::string title = std::string(editor::TitleScreenText[11]) + editor::TitleScreenText[12];
  const std::string file = icon::IconSourceText(icon::Icon{}, "X");
  for (const char* words : {"MIT licence", "are yours", "TCXL is its authors' own"}) {
    SCOPED_TRACE(words);
    EXPECT_NE(title.find(words), std::string::npos);
  }
  for (const char* words : {"MIT licence", "is yours", "TCXL is its authors' own"}) {
    SCOPED_TRACE(words);
    EXPECT_NE(file.find(words), std::string::npos);
  }
  for (const std::string& text : {title, file}) {
    EXPECT_EQ(text.find("rights reserved"), std::string::npos);
    const bool names_the_authors = text.find("(C) the KAV authors") != std::string::npos ||
                                   text.find("(C) The KAV authors") != std::string::npos;
    EXPECT_TRUE(names_the_authors) << text;
  }
  // The title font's form differs only in the sign.
  std::string circled = editor::TitleLine12SecondForm;
  circled.replace(circled.find("\xCA\xCB"), 2, "(C)");
  EXPECT_EQ(circled, editor::TitleScreenText[11]);
}

// The title font is the EGA's own text font with the circled C in place of the two double box
// corners 0xCA and 0xCB: the block letters' shade and blocks are the adapter's.
TEST(TitleFont, IsTheEgaFontWithTheCircledC) {
  const platform::VideoAdapter ega(AdapterKind::Ega);
  for (int code = 0; code < 256; ++code) {
    const bool own = code == 0xCA || code == 0xCB;
    const uint8_t* ega_glyph = ega.glyph(static_cast<uint8_t>(code));
    EXPECT_EQ(std::memcmp(&editor::TitleFont[code * 14], ega_glyph, 14) == 0, !own) << code;
  }
  EXPECT_EQ(sizeof editor::TitleFont, 256u * 14);
}

TEST_F(KavTest, InterruptCtrlCOrClosingOnTheTitleScreenEndsTheRun) {
  for (platform::InputKind kind :
       {platform::InputKind::Interrupt, platform::InputKind::CloseRequested}) {
    session_.reset();
    session_ = std::make_unique<testing_support::Session>(
        AdapterKind::Vga, testing_support::Session::StartToolkit::No);
    platform::InputEvent event;
    event.kind = kind;
    s().host().Queue(event);
    EXPECT_EQ(editor::ShowTitleScreen(), editor::TitleEnd::Interrupted);
  }

  for (platform::Key key : {platform::Key::Break, platform::Key::Char}) {
    session_.reset();  // one session at a time: the old one's end drops the current machine
    session_ = std::make_unique<testing_support::Session>(
        AdapterKind::Vga, testing_support::Session::StartToolkit::No);
    platform::InputEvent ctrl;
    ctrl.kind = platform::InputKind::Key;
    ctrl.key = key;
    ctrl.ch = key == platform::Key::Char ? 'c' : 0;
    ctrl.ctrl = true;
    s().host().Queue(ctrl);
    EXPECT_EQ(editor::ShowTitleScreen(), editor::TitleEnd::Interrupted);
  }
}

struct Placement {
  const char* name;
  const char* settings;  // nullptr: no KAV.CFG
  AdapterKind kind;
  int grid_x, grid_y, preview_x, preview_y, file_x, file_y, tool_x, tool_y, logo_x, logo_y;
  bool overlapping = false;  // panels cover each other, so only their places are checked
};

void PrintTo(const Placement& c, std::ostream* os) {
  *os << c.name;
}

class KavPlacementTest : public KavTest, public ::testing::WithParamInterface<Placement> {};

// A second number further into the file than ten numbers can need is never read.
const std::string kNumberPastTheReadLimit = "300" + std::string(5000, ' ') + "40\r\n";

TEST_P(KavPlacementTest, PanelsStartWhereTheRuleSaysAndExitWritesThem) {
  const Placement& c = GetParam();
  if (c.settings) WriteFile(dir_ / "KAV.CFG", c.settings);
  StartKav(c.kind);
  const toolkit::Rect grid = toolkit::FrameRect(editor::GridPanel);
  const toolkit::Rect preview = toolkit::FrameRect(editor::PreviewPanel);
  const toolkit::Rect file = toolkit::FrameRect(editor::FilePanel);
  const toolkit::Rect tool = toolkit::WindowRect(editor::ToolPanel);
  const toolkit::Rect logo = toolkit::WindowRect(editor::LogoPanel);
  EXPECT_EQ(grid.x1, c.grid_x);
  EXPECT_EQ(grid.y1, c.grid_y);
  EXPECT_EQ(preview.x1, c.preview_x);
  EXPECT_EQ(preview.y1, c.preview_y);
  EXPECT_EQ(file.x1, c.file_x);
  EXPECT_EQ(file.y1, c.file_y);
  EXPECT_EQ(tool.x1, c.tool_x);
  EXPECT_EQ(tool.y1, c.tool_y);
  EXPECT_EQ(logo.x1, c.logo_x);
  EXPECT_EQ(logo.y1, c.logo_y);
  EXPECT_EQ(editor::GridX, grid.x1);
  if (!c.overlapping) {
    // The grid is drawn where the frame stands: its first inner lines and a white cell.
    EXPECT_EQ(Pixel(grid.x1 + 10, grid.y1 + 5), 0);
    EXPECT_EQ(Pixel(grid.x1 + 5, grid.y1 + 10), 0);
    EXPECT_EQ(CellColour(0, 0), 15);
    EXPECT_EQ(CellColour(15, 31), 15);
    // The FilePanel's divider and the preview's white face follow their frames.
    EXPECT_EQ(Pixel(file.x1 + 100, file.y1 + 20), 0);
    EXPECT_EQ(PreviewColour(0, 0), 15);
  }

  ChooseFile('x');
  ASSERT_TRUE(s().ended());
  EXPECT_EQ(s().exit_code(), 0);
  EXPECT_NE(s().output().find("BYE..."), std::string::npos);
  const std::string expected = std::to_string(c.grid_x) + " " + std::to_string(c.grid_y) + " " +
                               std::to_string(c.preview_x) + " " + std::to_string(c.preview_y) +
                               " " + std::to_string(c.file_x) + " " + std::to_string(c.file_y) +
                               " " + std::to_string(c.tool_x) + " " + std::to_string(c.tool_y) +
                               " " + std::to_string(c.logo_x) + " " + std::to_string(c.logo_y) +
                               "\r\n";
  EXPECT_EQ(ReadFile(dir_ / "KAV.CFG"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, KavPlacementTest,
    ::testing::Values(
        Placement{"NoFile", nullptr, AdapterKind::Vga, 105, 22, 15, 125, 280, 22, 280, 75, 5, 25},
        Placement{"Ega", nullptr, AdapterKind::Ega, 105, 22, 15, 125, 280, 22, 280, 75, 5, 25},
        // 200 lines: the grid, the preview and the tool panel move up (the grid and the tool
        // panel to the top edge, and still end at the bottom one), the tool panel beside the
        // File panel rather than over it; Exit keeps those places.
        Placement{"Cga", nullptr, AdapterKind::Cga, 105, 0, 15, 110, 280, 22, 481, 0, 5, 25, true},
        Placement{"Mcga", nullptr, AdapterKind::Mcga, 105, 0, 15, 110, 280, 22, 481, 0, 5, 25,
                  true},
        // A tool panel that stood over the File panel already stays there.
        Placement{"CgaOverTheFilePanel", "105 22 15 125 280 22 300 30 5 25\r\n", AdapterKind::Cga,
                  105, 0, 15, 110, 280, 22, 300, 0, 5, 25, true},
        Placement{"Hercules", nullptr, AdapterKind::Hercules, 105, 22, 15, 125, 280, 22, 280, 75, 5,
                  25},
        Placement{"PastTheBottomOfHercules", "105 22 15 300 280 22 700 300 5 25\r\n",
                  AdapterKind::Hercules, 105, 22, 15, 258, 280, 22, 664, 146, 5, 25},
        Placement{"EmptyFile", "", AdapterKind::Vga, 105, 22, 15, 125, 280, 22, 280, 75, 5, 25},
        Placement{"ShortFile", "300 22\r\n", AdapterKind::Vga, 300, 22, 15, 125, 280, 22, 280, 75,
                  5, 25, true},
        Placement{"OnePerLine", "110\n30\n20\n130\n290\n30\n300\n80\n10\n30\n", AdapterKind::Vga,
                  110, 30, 20, 130, 290, 30, 300, 80, 10, 30},
        Placement{"NumberPastTheReadLimit", kNumberPastTheReadLimit.c_str(), AdapterKind::Vga, 300,
                  22, 15, 125, 280, 22, 280, 75, 5, 25, true},
        Placement{"Malformed", "110 30 x 130\r\n", AdapterKind::Vga, 110, 30, 15, 125, 280, 22, 280,
                  75, 5, 25},
        Placement{"PastTheRightEdge", "1000 22 15 125 280 22 280 75 5 25\r\n", AdapterKind::Vga,
                  477, 22, 15, 125, 280, 22, 280, 75, 5, 25},
        Placement{"PastBothEdges", "105 22 15 125 600 470 900 400 5 25\r\n", AdapterKind::Vga, 105,
                  22, 15, 125, 439, 434, 584, 278, 5, 25},
        Placement{"PastTheBottomOfEga", "105 200 15 125 280 22 280 75 5 25\r\n", AdapterKind::Ega,
                  105, 27, 15, 125, 280, 22, 280, 75, 5, 25},
        // Placed at the edge, which lies under the menu titles: below the bar instead.
        Placement{"Negative", "-40 22 15 -7 280 22 280 75 5 25\r\n", AdapterKind::Vga, 0, 22, 15,
                  17, 280, 22, 280, 75, 5, 25, true},
        // Over the titles: below the bar; beside them: where it was.
        Placement{"OverTheMenuTitles", "105 22 15 125 400 0 20 5 5 25\r\n", AdapterKind::Vga, 105,
                  22, 15, 125, 400, 0, 20, 17, 5, 25, true}),
    [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

TEST_F(KavTest, MainScreenStandsOnACyanLatticeUnderACyanMenuBar) {
  StartKav();
  // Each 4x4 tile of the desktop: a top edge and a left edge of three cyan pixels, the corner
  // pixel between them black, the rest black.
  for (int y = 400; y < 416; ++y)
    for (int x = 600; x < 616; ++x) {
      const bool top_edge = y % 4 == 0 && x % 4 != 0;
      const bool left_edge = x % 4 == 0 && y % 4 != 0;
      ASSERT_EQ(Pixel(x, y), top_edge || left_edge ? 3 : 0) << x << ", " << y;
    }
  EXPECT_EQ(Pixel(600, 8), 3);
  EXPECT_TRUE(ShowsText("ile", 15)) << "the File title in white";
}

TEST_F(KavTest, KavCfgThatIsADirectoryLeavesTheDefaults) {
  std::filesystem::create_directory(dir_ / "KAV.CFG");
  StartKav();
  EXPECT_EQ(toolkit::FrameRect(editor::GridPanel).x1, 105);
  // Exit cannot write it either: it says why on standard error and still ends.
  std::ostringstream errors;
  std::streambuf* const old_errors = std::cerr.rdbuf(errors.rdbuf());
  ChooseFile('x');
  std::cerr.rdbuf(old_errors);
  EXPECT_TRUE(s().ended());
  const std::string said = errors.str();
  EXPECT_NE(said.find("KAV.CFG not written"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one line";
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "KAV.CFG"));
}

TEST_F(KavTest, LogoShowsItsPictureAndAClickOnItDoesNothing) {
  StartKav();
  const toolkit::Rect logo = toolkit::WindowRect(editor::LogoPanel);
  const toolkit::Picture& picture = editor::LogoPicture;
  ASSERT_EQ(picture.width, 71);
  ASSERT_EQ(picture.height, 47);
  int mismatches = 0;
  for (int i = 0; i < picture.pixel_count; ++i) {
    const toolkit::PicturePixel& p = picture.pixels[i];
    if (Pixel(logo.x1 + 5 + p.x, logo.y1 + 5 + p.y) != p.colour) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
  // Each word's strokes start at pixel column 9 and stand in rows 8-15, 19-26 and 30-37.
  for (int top : {7, 18, 29}) {
    int leftmost = 99, first_row = 99, last_row = -1;
    for (int y = top - 2; y < top + 10; ++y)
      for (int x = 0; x < 71; ++x)
        if (Pixel(logo.x1 + 5 + x, logo.y1 + 5 + y) == 0) {
          leftmost = std::min(leftmost, x);
          first_row = std::min(first_row, y);
          last_row = std::max(last_row, y);
        }
    EXPECT_EQ(leftmost, 8) << "word at row " << top;
    EXPECT_EQ(first_row, top);
    EXPECT_EQ(last_row, top + 7);
  }
  // Engraved on light grey: every run of black has dark grey on its left and white on its
  // right, so no two runs stand one pixel apart; only those four colours occur.
  auto at = [&](int x, int y) {
    return x < 0 || x >= 71 ? 7 : int(Pixel(logo.x1 + 5 + x, logo.y1 + 5 + y));
  };
  for (int y = 0; y < 47; ++y)
    for (int x = 0; x < 71; ++x) {
      const int c = at(x, y);
      ASSERT_TRUE(c == 0 || c == 7 || c == 8 || c == 15) << x << ", " << y;
      if (c != 0) continue;
      if (at(x - 1, y) != 0) {
        EXPECT_EQ(at(x - 1, y), 8) << x << ", " << y;
      }
      if (at(x + 1, y) != 0) {
        EXPECT_EQ(at(x + 1, y), 15) << x << ", " << y;
      }
    }
  s().Click(logo.x1 + 30, logo.y1 + 30);
  EXPECT_EQ(editor::ModifiedFlag, 0);
  EXPECT_EQ(toolkit::WindowRect(editor::LogoPanel).x1, logo.x1);
}

TEST_F(KavTest, RightDragMovesEveryPanelButTheGrid) {
  StartKav();
  // The grid stays.
  s().Drag(CellX(3), CellY(3), CellX(3) + 40, CellY(3) + 30, 1);
  EXPECT_EQ(toolkit::FrameRect(editor::GridPanel).x1, 105);
  EXPECT_EQ(editor::ModifiedFlag, 0);
  // The preview moves, and its readout and preview go with it.
  s().Drag(20, 200, 20 + 300, 200 + 220, 1);
  const toolkit::Rect preview = toolkit::FrameRect(editor::PreviewPanel);
  EXPECT_EQ(preview.x1, 15 + 300);
  EXPECT_EQ(preview.y1, 125 + 220);
  ClickCell(0, 0);
  EXPECT_TRUE(ScreenShowsIcon());
  // The logo and the file panel move.
  s().Drag(10, 30, 10 + 400, 30 + 300, 1);
  EXPECT_EQ(toolkit::WindowRect(editor::LogoPanel).x1, 405);
  s().Drag(400, 30, 420, 100, 1);
  EXPECT_EQ(toolkit::FrameRect(editor::FilePanel).y1, 22 + 70);
}

TEST_F(KavTest, CtrlBreakAndSignalsEndAtOnceWithoutTheLayoutFile) {
  for (int way = 0; way < 3; ++way) {
    StartKav();
    ClickCell(1, 1);
    ASSERT_EQ(editor::ModifiedFlag, 1);
    if (way == 0) s().Key(platform::Key::Break, 0, false, true);
    if (way == 1) s().Key(platform::Key::Char, 'c', false, true);
    if (way == 2) s().Interrupt();
    EXPECT_TRUE(s().ended()) << way;
    EXPECT_EQ(s().exit_code(), 0);
    EXPECT_NE(s().output().find("BYE..."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "KAV.CFG"));
    editor::ResetEditorState();
  }
}

// The key on the title screen changes the mode; the window gets the main screen as one
// picture, not the bare desktop first and the panels after (each a full redraw of the window).
TEST_F(KavTest, TheMainScreenReachesTheWindowAsOnePicture) {
  for (AdapterKind kind : {AdapterKind::Vga, AdapterKind::Ega, AdapterKind::Cga}) {
    SCOPED_TRACE(static_cast<int>(kind));
    editor::ResetEditorState();
    ASSERT_EQ(RunTitleScreen(kind), editor::TitleEnd::KeyWaiting);
    const int shown_before = s().host().changed_present_count();
    StartMainScreen();
    EXPECT_EQ(s().host().changed_present_count(), shown_before + 1);
    const platform::VideoAdapter& adapter = s().machine().adapter();
    const platform::Rect whole{0, 0, adapter.visible_width() - 1, adapter.visible_height() - 1};
    bool covered = false;
    for (const platform::Rect& r : s().host().last_changes()) covered |= r == whole;
    EXPECT_TRUE(covered);
    EXPECT_EQ(CellColour(0, 0), 15);  // and that picture is the main screen
  }
}

TEST_F(KavTest, ClosingTheWindowIsTheExitCommand) {
  StartKav();
  s().CloseWindow();
  EXPECT_TRUE(s().ended());
  EXPECT_TRUE(std::filesystem::exists(dir_ / "KAV.CFG"));

  editor::ResetEditorState();
  std::filesystem::remove(dir_ / "KAV.CFG");
  StartKav();
  ClickCell(2, 2);
  s().CloseWindow();
  EXPECT_FALSE(s().ended()) << "unsaved work asks first";
  EXPECT_TRUE(std::filesystem::exists(dir_ / "KAV.CFG"));
  EXPECT_EQ(editor::ModifiedFlag, 1);  // the prompt is up, the work still unsaved
  PromptCancel();
  EXPECT_FALSE(s().ended()) << "CANCEL goes back to the editor";
  EXPECT_FALSE(ShowsText("Save current work?", 0));
  s().CloseWindow();
  PromptDiscard();
  EXPECT_TRUE(s().ended());
}

}  // namespace
}  // namespace kav_test
