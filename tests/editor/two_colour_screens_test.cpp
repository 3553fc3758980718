// kav on the two-colour adapters, CGA and MCGA (640x200) and Hercules (720x348): the title
// screen, drawing, the tools, a menu, the file dialog and Exit, with the layout of the 16-colour
// screens moved up by the placement rule and, on 200 lines, cut at the bottom edge.
#include <string>
#include <vector>

#include "icon/icon_bitmap.h"
#include "tests/editor/kav_fixture.h"
#include "toolkit/session.h"
#include "toolkit/toolkit.h"

namespace kav_test {
namespace {

using platform::AdapterKind;

struct TwoColourCase {
  const char* name;
  AdapterKind kind;
  int width, height;            // graphics
  int text_width, text_height;  // the title screen
  int visible_rows;             // grid rows on the screen
  const char* layout;           // what Exit writes
};

constexpr TwoColourCase kCases[] = {
    {"Cga", AdapterKind::Cga, 640, 200, 640, 200, 20, "105 0 15 110 280 22 481 0 5 25\r\n"},
    {"Mcga", AdapterKind::Mcga, 640, 200, 640, 400, 20, "105 0 15 110 280 22 481 0 5 25\r\n"},
    {"Hercules", AdapterKind::Hercules, 720, 348, 720, 350, 32,
     "105 22 15 125 280 22 280 75 5 25\r\n"},
};

class KavTwoColourTest : public KavTest, public ::testing::WithParamInterface<TwoColourCase> {
 public:
  // The adapter's own pixel: 0 dark (ink), 1 lit (paper).
  int PlanePixel(int x, int y) {
    const platform::VideoAdapter& a = s().machine().adapter();
    return a.pixels()[y * a.graphics_width() + x];
  }
  static bool CellSet(int column, int row) {
    return icon::GetPixel(editor::IconBitmap, static_cast<int16_t>(column),
                          static_cast<int16_t>(row)) != 0;
  }
};

TEST_P(KavTwoColourTest, TitleScreenInTheAdaptersTextMode) {
  const TwoColourCase& c = GetParam();
  ASSERT_EQ(RunTitleScreen(c.kind), editor::TitleEnd::KeyWaiting);
  const platform::VideoAdapter& adapter = s().machine().adapter();
  EXPECT_EQ(adapter.mode(), platform::VideoMode::Text);
  EXPECT_EQ(adapter.visible_width(), c.text_width);
  EXPECT_EQ(adapter.visible_height(), c.text_height);
  // Every title line is on the screen, the prompt last.
  EXPECT_GE(adapter.text_rows(), 25);
  std::string prompt;
  for (int column = 27; column < 52; ++column)
    prompt += static_cast<char>(adapter.text_cell(column, 24) & 0xFF);
  EXPECT_EQ(prompt, "Press Any Key to Continue");
}

TEST_P(KavTwoColourTest, MainScreenInTwoColoursWithThePanelsMovedOntoIt) {
  const TwoColourCase& c = GetParam();
  StartKav(c.kind);
  ASSERT_FALSE(s().ended()) << s().output();
  EXPECT_EQ(toolkit::LastScreenX(), c.width - 1);
  EXPECT_EQ(toolkit::LastScreenY(), c.height - 1);
  s().MoveTo(c.width - 1, c.height - 1);  // the pointer in the corner, out of the way
  for (int y = 0; y < c.height - 16; y += 3)
    for (int x = 0; x < c.width - 16; x += 3) {
      const int p = Pixel(x, y);
      ASSERT_TRUE(p == 0 || p == 15) << x << "," << y;
      ASSERT_EQ(PlanePixel(x, y), p == 15 ? 1 : 0) << x << "," << y;
    }
  // The grid: white cells, black lines, in every row that is on the screen.
  for (int row = 0; row < c.visible_rows; ++row) {
    EXPECT_EQ(CellColour(0, row), 15) << row;
    EXPECT_EQ(Pixel(editor::GridX + 10, CellY(row)), 0) << row;
  }
  for (const toolkit::FrameHandle panel :
       {editor::GridPanel, editor::PreviewPanel, editor::FilePanel}) {
    EXPECT_LE(toolkit::FrameRect(panel).y2, toolkit::LastScreenY());
    EXPECT_GE(toolkit::FrameRect(panel).y1, 0);
  }
  for (const toolkit::WindowHandle panel : {editor::ToolPanel, editor::LogoPanel}) {
    EXPECT_LE(toolkit::WindowRect(panel).y2, toolkit::LastScreenY());
    EXPECT_GE(toolkit::WindowRect(panel).y1, 0);
  }
}

TEST_P(KavTwoColourTest, AStrokeInAVisibleRowSetsItsCellsAsOnVga) {
  const TwoColourCase& c = GetParam();
  StartKav(c.kind);
  const int row = c.visible_rows - 1;  // the lowest row on the screen
  Stroke(CellX(2), CellY(row), CellX(9), CellY(row));
  s().MoveTo(c.width - 1, c.height - 1);
  for (int column = 0; column < 16; ++column) {
    const bool want = column >= 2 && column <= 9;
    EXPECT_EQ(CellSet(column, row), want) << column;
    EXPECT_EQ(CellColour(column, row), want ? 0 : 15) << column;
    EXPECT_EQ(PlanePixel(CellX(column), CellY(row)), want ? 0 : 1) << column;
    EXPECT_EQ(PreviewColour(column < 8 ? column : column + 1, row), want ? 0 : 15) << column;
  }
  EXPECT_EQ(editor::ModifiedFlag, 1);
  // A stroke that starts on a set cell clears.
  Stroke(CellX(5), CellY(row), CellX(3), CellY(row));
  EXPECT_FALSE(CellSet(4, row));
  EXPECT_TRUE(CellSet(2, row));
  EXPECT_EQ(CellColour(4, row), 15);
}

TEST_P(KavTwoColourTest, ToolButtonsActAndShowTheWholeIcon) {
  const TwoColourCase& c = GetParam();
  StartKav(c.kind);
  ClickCell(3, 4);
  ClickTool(6);  // invert
  for (int row = 0; row < 32; ++row)
    for (int column = 0; column < 16; ++column)
      ASSERT_EQ(CellSet(column, row), !(column == 3 && row == 4)) << column << "," << row;
  for (int row = 0; row < c.visible_rows; ++row) EXPECT_EQ(CellColour(7, row), 0) << row;
  EXPECT_EQ(CellColour(3, 4), 15);
  ClickTool(7);  // clear, the lowest button
  for (int row = 0; row < 32; ++row) EXPECT_FALSE(CellSet(0, row)) << row;
  EXPECT_EQ(CellColour(7, 0), 15);
  // The pictures stand out on the buttons: ink on a paper face.
  const toolkit::Rect t = ToolCorner();
  const editor::ToolButton& b = editor::ToolButtons[7];
  int ink = 0, paper = 0;
  for (int y = t.y1 + b.y1 + 3; y < t.y1 + b.y2 - 3; ++y)
    for (int x = t.x1 + b.x1 + 3; x < t.x1 + b.x2 - 3; ++x) (Pixel(x, y) == 0 ? ink : paper)++;
  EXPECT_GT(ink, 20);
  EXPECT_GT(paper, ink);
}

TEST_P(KavTwoColourTest, MenusOpenWithTheMouseAndShowTheirEntries) {
  const TwoColourCase& c = GetParam();
  StartKav(c.kind);
  s().Click(20, 8);  // " File "
  // White on cyan turns paper on ink: the entries' words without their hot letters.
  EXPECT_TRUE(ShowsText("ave", 15));
  EXPECT_TRUE(ShowsText("it", 15));
  s().Key(platform::Key::Escape);
  EXPECT_FALSE(ShowsText("ave", 15));
  s().Click(70, 8);  // " Edit "
  EXPECT_TRUE(ShowsText("ndo", 0)) << "the first entry, picked";
  EXPECT_TRUE(ShowsText("Shift+Ins", 15)) << "an entry's key";
  s().Key(platform::Key::Escape);
  // Where the grid reaches the top of the screen, " Draw " and " Info " stand to its right, in
  // reach of the mouse: the last two titles, 48 pixels each.
  const toolkit::Rect titles = toolkit::MenuBarTitlesRect();
  const toolkit::Rect grid = toolkit::FrameRect(editor::GridPanel);
  if (grid.y1 <= titles.y2) {
    EXPECT_GT(titles.x2 - 95, grid.x2) << "Draw and Info beside the grid";
  }
  s().Click(titles.x2 - 70, 8);  // " Draw "
  EXPECT_TRUE(ShowsText("ine", 15)) << "Draw's entries";
  s().Key(platform::Key::Escape);
  s().Click(titles.x2 - 20, 8);  // " Info "
  EXPECT_TRUE(ShowsText("bout KAV", 0)) << "the first entry, picked";
  s().Key(platform::Key::Enter);
  EXPECT_TRUE(ShowsText("Version 1.04", 0)) << "the About box";
  EXPECT_EQ(editor::ModifiedFlag, 0);
}

TEST_P(KavTwoColourTest, FileDialogSavesAndExitWritesTheCorrectedPlaces) {
  const TwoColourCase& c = GetParam();
  StartKav(c.kind);
  ClickCell(1, 1);
  ChooseFile('v');
  EXPECT_EQ(DialogTitle(), "Save as");
  ConfirmDialog("frog");
  EXPECT_EQ(DialogTitle(), "");
  EXPECT_NE(ReadFile(dir_ / "FROG.C").find("0x40"), std::string::npos);
  EXPECT_EQ(editor::ModifiedFlag, 0);
  ChooseFile('x');
  ASSERT_TRUE(s().ended());
  EXPECT_EQ(s().exit_code(), 0);
  EXPECT_NE(s().output().find("BYE..."), std::string::npos);
  EXPECT_EQ(ReadFile(dir_ / "KAV.CFG"), c.layout);
}

// The dialog stands wholly on the screen, on 200 lines with fewer list rows, so the name the
// user types and the OK button are seen, and a click on OK confirms.
TEST_P(KavTwoColourTest, FileDialogStandsWhollyOnTheScreenAndItsOkIsClicked) {
  const TwoColourCase& c = GetParam();
  StartKav(c.kind);
  ClickCell(1, 1);
  ChooseFile('v');
  const toolkit::Rect r = toolkit::FrameRect(toolkit::NewestFileDialog());
  ASSERT_FALSE(r.Empty());
  EXPECT_GE(r.y1, 0);
  EXPECT_LE(r.y2, c.height - 1);
  EXPECT_GE(r.x1, 0);
  EXPECT_LE(r.x2, c.width - 1);
  s().Type("frog");
  EXPECT_TRUE(ShowsText("frog", 0)) << "the name field is on the screen";
  // OK: 70 pixels wide, 100 left of the dialog's middle, its bottom 8 above the dialog's.
  s().HumanClick(r.x1 + 135, r.y2 - 20);
  EXPECT_EQ(DialogTitle(), "");
  EXPECT_NE(ReadFile(dir_ / "FROG.C").find("0x40"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Adapters, KavTwoColourTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TwoColourCase>& info) {
                           return std::string(info.param.name);
                         });

// On 200 lines the grid's rows 20-31 and the tool panel's last pixels lie past the bottom edge:
// painting them reaches no pixel past the screen's last row, and no click acts on them.
TEST_F(KavTest, NothingIsDrawnOrClickedPastTheLastRowOf200Lines) {
  StartKav(AdapterKind::Cga);
  ASSERT_EQ(toolkit::LastScreenY(), 199);
  std::vector<uint8_t> before(640 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x) before[y * 640 + x] = Pixel(x, y);
  ClickTool(6);  // invert: every cell is painted, the hidden ones too
  // Only the cells of rows 0-19 and the preview changed on the screen.
  const toolkit::Rect preview = toolkit::FrameRect(editor::PreviewPanel);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x) {
      if (Pixel(x, y) == before[y * 640 + x]) continue;
      const bool in_grid = x > editor::GridX && x < editor::GridX + 160 && y > editor::GridY;
      ASSERT_TRUE(in_grid || preview.Contains(x, y)) << x << "," << y;
    }
  // The last row shows the lower edge of the cells of row 19, set now, and the grid lines.
  EXPECT_EQ(Pixel(CellX(4), 199), 0);
  EXPECT_EQ(Pixel(editor::GridX + 20, 199), 0);
  ClickTool(7);  // clear
  EXPECT_EQ(Pixel(CellX(4), 199), 15);

  // A press below the screen lands on its last row: the cell of row 19, never a hidden one.
  s().Click(CellX(4), 260);
  EXPECT_NE(icon::GetPixel(editor::IconBitmap, 4, 19), 0);
  for (int row = 20; row < 32; ++row) EXPECT_EQ(icon::GetPixel(editor::IconBitmap, 4, row), 0);
  // The grid stands over the menu bar's middle: a click there paints a cell, no menu opens.
  s().Click(CellX(6), 5);
  EXPECT_NE(icon::GetPixel(editor::IconBitmap, 6, 0), 0);
  EXPECT_FALSE(ShowsText("Load", 15));
  // Dragged up and then down past the bottom edge, a panel stops at the edge.
  s().Drag(preview.x1 + 5, preview.y1 + 5, preview.x1 + 5, preview.y1 - 45, 1);
  EXPECT_EQ(toolkit::FrameRect(editor::PreviewPanel).y1, preview.y1 - 50);
  s().Drag(preview.x1 + 5, preview.y1 + 10, preview.x1 + 5, 199, 1);
  const toolkit::Rect moved = toolkit::FrameRect(editor::PreviewPanel);
  EXPECT_EQ(moved.y2, 199);
  ClickCell(0, 0);
  EXPECT_EQ(PreviewColour(0, 0), 0) << "the preview's top row, on the screen";
}

}  // namespace
}  // namespace kav_test
