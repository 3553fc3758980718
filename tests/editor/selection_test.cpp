// The selection as a user works it: dragged out with the select tool, moved by a drag inside
// it, nudged by the arrows, dropped by Esc or a press outside, cleared by Delete, taking the
// tool panel's transforms; cut, copied and pasted, within kav and through the host's clipboard
// in both of its forms; undo of each step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/clipboard_pictures.h"
#include "editor/drawing_geometry.h"
#include "editor/drawing_tools.h"
#include "editor/undo_history.h"
#include "icon/icon_bitmap.h"
#include "pictures/png_format.h"
#include "tests/editor/kav_fixture.h"
#include "toolkit/toolkit.h"

namespace kav_test {
namespace {

using editor::Cell;
using editor::CellRect;

class KavSelectionTest : public KavTest {
 public:
  void SetUp() override {
    KavTest::SetUp();
    StartKav();
  }
  icon::Icon IconOf(const std::vector<Cell>& cells) const {
    icon::Icon i;
    editor::PaintCells(i, cells, 1, 32);
    return i;
  }
  void DragCells(Cell from, Cell to) {
    Stroke(CellX(from.column), CellY(from.row), CellX(to.column), CellY(to.row));
  }
  void Undo() { s().Key(platform::Key::Char, 'z', false, /*ctrl=*/true); }
  void Copy() { s().Key(platform::Key::Insert, 0, false, /*ctrl=*/true); }
  void Cut() { s().Key(platform::Key::Delete, 0, false, false, /*shift=*/true); }
  void Paste() { s().Key(platform::Key::Insert, 0, false, false, /*shift=*/true); }
  // The dotted frame stands on the grid line above the cell's top-left corner: black and white
  // dashes where the line is all black.
  bool FrameAbove(int column, int row) const {
    int white = 0;
    for (int x = editor::GridX + 10 * column; x < editor::GridX + 10 * column + 10; ++x)
      white += Pixel(x, editor::GridY + 10 * row) == editor::PaperColour;
    return white > 0;
  }
  // Every pixel of the grid panel, grid lines included.
  std::vector<uint8_t> GridPixels() const {
    std::vector<uint8_t> pixels;
    for (int y = editor::GridY; y <= editor::GridY2; ++y)
      for (int x = editor::GridX; x <= editor::GridX2; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  }
  // A box of set cells (1, 1)-(4, 3) with a dot in its middle left clear.
  void DrawSample() {
    s().Type("B");
    DragCells({1, 1}, {4, 3});
    s().Type("p");
    ClickCell(2, 2);
  }
  icon::Icon Sample() const {
    icon::Icon i = IconOf(editor::BoxCells({1, 1}, {4, 3}, true));
    icon::ClearPixel(i, 2, 2);
    return i;
  }
};

TEST_F(KavSelectionTest, ASelectionMovesByADragAndLeavesClearCellsBehind) {
  DrawSample();
  s().Type("s");
  DragCells({1, 1}, {4, 3});
  ASSERT_TRUE(editor::SelectionStands());
  EXPECT_EQ(editor::SelectionRect(), (CellRect{1, 1, 4, 3}));
  EXPECT_TRUE(FrameAbove(1, 1));
  EXPECT_FALSE(FrameAbove(1, 5));
  EXPECT_EQ(editor::IconBitmap, Sample()) << "selecting changes nothing";
  const int steps = editor::UndoStepCount();
  DragCells({2, 2}, {8, 10});  // inside it: moves it by (6, 8)
  icon::Icon moved;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      if (icon::GetPixel(Sample(), static_cast<int16_t>(1 + c), static_cast<int16_t>(1 + r)))
        icon::SetPixel(moved, static_cast<int16_t>(7 + c), static_cast<int16_t>(9 + r));
  EXPECT_EQ(editor::IconBitmap, moved);
  EXPECT_EQ(editor::SelectionRect(), (CellRect{7, 9, 10, 11}));
  EXPECT_TRUE(FrameAbove(7, 9));
  EXPECT_FALSE(FrameAbove(1, 1)) << "the old frame is gone";
  s().KeepScreenshot("selection_moved");
  EXPECT_EQ(editor::UndoStepCount(), steps + 1) << "a move is one step";
  // Nudged by the arrows, held at the icon's edge.
  for (int i = 0; i < 9; ++i) s().Key(platform::Key::Right);
  EXPECT_EQ(editor::SelectionRect(), (CellRect{12, 9, 15, 11}));
  s().Key(platform::Key::Up);
  EXPECT_EQ(editor::SelectionRect(), (CellRect{12, 8, 15, 10}));
  EXPECT_TRUE(ScreenShowsIcon());
  // Esc drops it where it is: the arrows move the pointer again.
  s().Key(platform::Key::Escape);
  EXPECT_FALSE(editor::SelectionStands());
  EXPECT_FALSE(FrameAbove(12, 8));
  const icon::Icon dropped = editor::IconBitmap;
  s().Key(platform::Key::Right);
  EXPECT_EQ(editor::IconBitmap, dropped);
  // Undo walks back over the nudges and the move, to the sample where it was.
  Undo();
  Undo();
  for (int i = 0; i < 4; ++i) Undo();
  EXPECT_EQ(editor::IconBitmap, moved);
  Undo();
  EXPECT_EQ(editor::IconBitmap, Sample());
  EXPECT_TRUE(ScreenShowsIcon());
}

TEST_F(KavSelectionTest, EscDuringAMoveAndAPressOutsideDropIt) {
  DrawSample();
  s().MoveTo(400, 400);
  const std::vector<uint8_t> unselected = GridPixels();
  s().Type("s");
  DragCells({1, 1}, {4, 3});
  s().MoveTo(CellX(2), CellY(2));
  s().Press();
  for (int x = CellX(2); x <= CellX(6); ++x) s().MoveTo(x, CellY(2));
  s().Key(platform::Key::Escape);
  s().Release();
  EXPECT_EQ(editor::IconBitmap, Sample());
  EXPECT_TRUE(editor::SelectionStands()) << "Esc during the drag takes the move back";
  EXPECT_EQ(editor::SelectionRect(), (CellRect{1, 1, 4, 3}));
  EXPECT_TRUE(ScreenShowsIcon());
  ClickCell(12, 20);  // outside: drops it and starts nothing
  EXPECT_FALSE(editor::SelectionStands());
  EXPECT_EQ(editor::IconBitmap, Sample());
  s().MoveTo(400, 400);
  EXPECT_TRUE(GridPixels() == unselected) << "the frames shown on the way leave no trace";
}

TEST_F(KavSelectionTest, DeleteAndTheToolButtonsActOnTheSelectionOnly) {
  DrawSample();
  s().Type("s");
  DragCells({1, 1}, {2, 3});
  ClickTool(6);  // invert
  icon::Icon want = Sample();
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 2; ++c)
      icon::GetPixel(want, static_cast<int16_t>(c), static_cast<int16_t>(r))
          ? icon::ClearPixel(want, static_cast<int16_t>(c), static_cast<int16_t>(r))
          : icon::SetPixel(want, static_cast<int16_t>(c), static_cast<int16_t>(r));
  EXPECT_EQ(editor::IconBitmap, want);
  EXPECT_TRUE(editor::SelectionStands());
  s().Key(platform::Key::Delete);
  want = Sample();
  editor::PaintCells(want, editor::BoxCells({1, 1}, {2, 3}, true), 0, 32);
  EXPECT_EQ(editor::IconBitmap, want);
  EXPECT_TRUE(ScreenShowsIcon());
  Undo();
  Undo();
  EXPECT_EQ(editor::IconBitmap, Sample());
  // With no selection the buttons act on the whole icon, as always.
  ClickTool(6);
  icon::Icon inverted = Sample();
  icon::Invert(inverted);
  EXPECT_EQ(editor::IconBitmap, inverted);
}

TEST_F(KavSelectionTest, CutAndPasteMoveAPartAndTheClipboardCarriesBothForms) {
  DrawSample();
  s().Type("s");
  DragCells({1, 1}, {4, 3});
  Cut();
  EXPECT_EQ(editor::IconBitmap, icon::Icon{});
  EXPECT_FALSE(editor::SelectionStands());
  EXPECT_EQ(s().host().clipboard().text, "####\n#.##\n####\n");
  // Pasted at the cell under the pointer, as a selection to move.
  s().MoveTo(CellX(10), CellY(20));
  Paste();
  ASSERT_TRUE(editor::SelectionStands());
  EXPECT_EQ(editor::SelectionRect(), (CellRect{10, 20, 13, 22}));
  s().Key(platform::Key::Left);
  s().Key(platform::Key::Escape);
  icon::Icon want;
  editor::StampBlock(want, editor::CutBlock(Sample(), {1, 1, 4, 3}), 9, 20, 32);
  EXPECT_EQ(editor::IconBitmap, want);
  EXPECT_TRUE(ScreenShowsIcon());
  Undo();
  Undo();
  EXPECT_EQ(editor::IconBitmap, icon::Icon{}) << "the paste is a step of its own";
  // With the pointer off the grid it goes to the top left. Copy without a selection: the icon.
  s().MoveTo(400, 400);
  Paste();
  EXPECT_EQ(editor::SelectionRect(), (CellRect{0, 0, 3, 2}));
  s().Key(platform::Key::Escape);
  Copy();
  EXPECT_EQ(s().host().clipboard().text.size(), 32u * 17u);
}

TEST_F(KavSelectionTest, AnotherProgramsTextPictureIsPastedAndALargerOneCropped) {
  platform::ClipboardData data;
  data.text = "#.#\r\n.#.\r\n";
  s().host().OfferClipboard(data);
  s().MoveTo(400, 400);
  Paste();
  EXPECT_EQ(editor::IconBitmap, IconOf({{0, 0}, {2, 0}, {1, 1}}));
  EXPECT_FALSE(ShowsText("Paste", 15)) << "no box for a picture that fits";
  s().Key(platform::Key::Escape);
  // 20 columns, 40 rows: cropped to the icon, and a box says so.
  data.text.clear();
  for (int r = 0; r < 40; ++r) data.text += std::string(20, r % 2 ? '.' : '#') + "\n";
  s().host().OfferClipboard(data);
  Paste();
  EXPECT_EQ(editor::SelectionRect(), (CellRect{0, 0, 15, 31}));
  EXPECT_TRUE(ShowsText("The picture is 20x40 pixels, larger than the icon:", 0));
  EXPECT_TRUE(ShowsText("only its top left 16x32 were pasted.", 0));
  s().Key(platform::Key::Enter);
  EXPECT_TRUE(icon::GetPixel(editor::IconBitmap, 15, 30));
  EXPECT_FALSE(icon::GetPixel(editor::IconBitmap, 15, 31));
  // Words are no picture: the icon stays.
  s().Key(platform::Key::Escape);
  const icon::Icon before = editor::IconBitmap;
  data.text = "hello";
  s().host().OfferClipboard(data);
  Paste();
  EXPECT_TRUE(ShowsText("The clipboard holds no picture", 0));
  EXPECT_EQ(editor::IconBitmap, before);
}

TEST_F(KavSelectionTest, SelectAllThenMirrorActsOnTheWholeIconAndALoadDropsTheSelection) {
  DrawSample();
  s().Key(platform::Key::Char, 'a', false, /*ctrl=*/true);
  EXPECT_EQ(editor::SelectionRect(), (CellRect{0, 0, 15, 31}));
  ClickTool(4);  // mirror
  icon::Icon mirrored = Sample();
  icon::MirrorLeftRight(mirrored);
  EXPECT_EQ(editor::IconBitmap, mirrored);
  EXPECT_TRUE(ScreenShowsIcon());
  // The icon replaced under it (as a load does): the selection goes with its frame.
  editor::IconBitmap = icon::Icon{};
  editor::RepaintIcon();
  EXPECT_FALSE(editor::SelectionStands());
  EXPECT_FALSE(FrameAbove(0, 0) && FrameAbove(5, 0));
}

TEST_F(KavSelectionTest, APasteWhileALineIsHeldKeepsBothAndTheLineEndsTheSelection) {
  platform::ClipboardData data;
  data.text = "##\n##\n";
  s().host().OfferClipboard(data);
  s().Type("l");
  s().MoveTo(CellX(0), CellY(10));
  s().Press();
  for (int x = CellX(0); x <= CellX(8); ++x) s().MoveTo(x, CellY(10));
  s().Key(platform::Key::Insert, 0, false, false, /*shift=*/true);  // under the pointer
  s().Release();
  icon::Icon want = IconOf(editor::LineCells({0, 10}, {8, 10}));
  editor::PaintCells(want, editor::BoxCells({8, 10}, {9, 11}, true), 1, 32);
  EXPECT_EQ(editor::IconBitmap, want);
  EXPECT_FALSE(editor::SelectionStands()) << "the line changed the icon under it";
  s().Key(platform::Key::Right);
  EXPECT_EQ(editor::IconBitmap, want) << "nothing left to nudge";
  EXPECT_TRUE(ScreenShowsIcon());
}

TEST_F(KavSelectionTest, AnotherProgramsPngIsPastedCroppedAndACopyCarriesOneBack) {
  pictures::BilevelImage picture(20, 40);
  for (int y = 30; y < 40; ++y)
    for (int x = 14; x < 20; ++x) picture.SetDark(x, y);
  platform::ClipboardData data;
  data.png = pictures::EncodeBilevelPng(picture);
  data.text = "#\n";  // the PNG form goes first
  ASSERT_FALSE(data.png.empty());
  s().host().OfferClipboard(data);
  Paste();
  EXPECT_TRUE(ShowsText("The picture is 20x40 pixels, larger than the icon:", 0));
  s().Key(platform::Key::Enter);
  s().Key(platform::Key::Escape);
  EXPECT_EQ(editor::IconBitmap, IconOf(editor::BoxCells({14, 30}, {15, 31}, true)));
  EXPECT_TRUE(ScreenShowsIcon());
  // A copy of the whole icon goes out as a 16x32 PNG with the same pixels, and as text.
  Copy();
  const pictures::Decoded back = pictures::DecodePng(s().host().clipboard().png);
  ASSERT_TRUE(back.ok) << back.problem;
  EXPECT_EQ(back.icon, editor::IconBitmap);
  EXPECT_EQ(s().host().clipboard().text.substr(30 * 17), "..............##\n..............##\n");
  // A damaged PNG with no text beside it says so, and changes nothing.
  data.png = data.png.substr(0, data.png.size() / 2);
  data.text.clear();
  s().host().OfferClipboard(data);
  const icon::Icon before = editor::IconBitmap;
  Paste();
  EXPECT_TRUE(ShowsText("The clipboard's picture: a damaged PNG image", 0));
  EXPECT_EQ(editor::IconBitmap, before);
}

TEST(ClipboardPictures, TextPicturesBothWays) {
  const struct {
    const char* text;
    bool ok;
    int width, height;  // the picture's own size
    const char* as_block;
  } cases[] = {
      {"##.\n.#.\n", true, 3, 2, "##.\n.#.\n"},
      {"X*1\r\n-0 \r\n", true, 3, 2, "###\n...\n"},
      {"#\n###\n\n\n", true, 3, 2, "#..\n###\n"},  // short lines clear to the longest
      {"", false, 0, 0, ""},
      {"#.a\n", false, 0, 0, ""},
      {"   \n", false, 0, 0, ""},
  };
  for (const auto& c : cases) {
    const editor::PastedPicture p = editor::PictureFromText(c.text, 16, 32);
    EXPECT_EQ(p.ok, c.ok) << c.text;
    if (!p.ok) continue;
    EXPECT_EQ(p.width_px, c.width);
    EXPECT_EQ(p.height_px, c.height);
    EXPECT_EQ(editor::BlockAsText(p.block), c.as_block);
  }
}

}  // namespace
}  // namespace kav_test
