// The emulated adapter: kinds and their records, the text screen (rows, fonts, console output,
// the 9-dot cells) and the graphics plane with its change tracking.
#include "platform/pc/video_adapter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <set>
#include <string>
#include <vector>

namespace platform {
namespace {

// Drives a VideoAdapter through its public calls and reads the outcome back as BIOS bytes and text
// cells, as changed rectangles from TakeChanges, or as pixels from the render calls. A typical
// test builds the adapter, sets a mode or loads a font, writes by WriteConsole or pixels(), and
// then looks. The order matters, since going to graphics and back resets the font and the text
// screen. CodeFont and RenderRightDotGlyph supply glyphs whose dots can be worked out by hand. The
// KAV_VIDEO test alone touches state of the whole process, the environment.
struct KindCase {
  AdapterKind kind;
  std::array<uint8_t, 4> record;
  // 0 marks a kind without graphics. Its width and height are 0 too, and its graphics aspect is
  // never compared.
  int graphics_colours;
  int graphics_width, graphics_height;
  // Scan lines divided by character height give 25 rows for each kind in the table: 400 / 16, 350
  // / 14 and 200 / 8.
  int scan_lines, cell_width, char_height;
  // Width to height of one pixel: at {1, 2} the 640x200 screen covers the shape of 640x400 square
  // pixels.
  PixelAspect text_aspect, graphics_aspect;
};

TEST(VideoAdapterTest, EachKindHasItsRecordAndScreen) {
  const KindCase cases[] = {
      {AdapterKind::Vga, {5, 5, 0, 0}, 16, 640, 480, 400, 9, 16, {1, 1}, {1, 1}},
      {AdapterKind::Ega, {3, 3, 0, 0}, 16, 640, 350, 350, 8, 14, {1, 1}, {1, 1}},
      {AdapterKind::Mcga, {4, 5, 0, 0}, 2, 640, 200, 400, 8, 16, {1, 1}, {1, 2}},
      {AdapterKind::Cga, {2, 2, 0, 0}, 2, 640, 200, 200, 8, 8, {1, 2}, {1, 2}},
      {AdapterKind::Hercules, {0x80, 1, 0, 0}, 2, 720, 348, 350, 9, 14, {2, 3}, {2, 3}},
      {AdapterKind::Mda, {1, 1, 0, 0}, 0, 0, 0, 350, 9, 14, {2, 3}, {1, 1}},
      {AdapterKind::None, {0, 0, 0, 0}, 0, 0, 0, 400, 9, 16, {1, 1}, {1, 1}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    VideoAdapter a(c.kind);
    EXPECT_EQ(a.DetectVideo(), c.record);
    // The display type is the second byte of the detection record, 5 for the VGA.
    EXPECT_EQ(a.display_type(), c.record[1]);
    EXPECT_EQ(a.ServesGraphics(), c.graphics_colours > 0);
    EXPECT_EQ(a.graphics_colours(), c.graphics_colours);
    EXPECT_EQ(a.graphics_width(), c.graphics_width);
    EXPECT_EQ(a.graphics_height(), c.graphics_height);
    EXPECT_EQ(a.mode(), VideoMode::Text);
    EXPECT_EQ(a.pixel_aspect(), c.text_aspect);
    EXPECT_EQ(a.text_scan_lines(), c.scan_lines);
    EXPECT_EQ(a.cell_width_px(), c.cell_width);
    EXPECT_EQ(a.char_height(), c.char_height);
    EXPECT_EQ(a.ReadBiosByte(VideoAdapter::kBiosCharHeight), c.char_height);
    // The byte holds the last row's index, not the row count: 400 / 16 - 1 = 24 on the VGA.
    EXPECT_EQ(a.ReadBiosByte(VideoAdapter::kBiosRowsMinusOne), c.scan_lines / c.char_height - 1);
    EXPECT_EQ(a.visible_width(), 80 * c.cell_width);
    EXPECT_EQ(a.visible_height(), c.scan_lines);
    // The mode set comes after the text checks, because the visible size and pixel aspect follow
    // the current mode.
    a.SetMode(VideoMode::Graphics);
    if (c.graphics_colours == 0) {
      EXPECT_EQ(a.mode(), VideoMode::Text);  // a BIOS ignores a mode it cannot show
      continue;
    }
    EXPECT_EQ(a.visible_width(), c.graphics_width);
    EXPECT_EQ(a.visible_height(), c.graphics_height);
    EXPECT_EQ(a.pixel_aspect(), c.graphics_aspect);
  }
}

// Case does not matter, and an unknown name such as svga falls back to the VGA, as an unset
// variable does.
TEST(VideoAdapterTest, KindComesFromKavVideo) {
  const struct {
    const char* value;
    AdapterKind kind;
  } cases[] = {
      {nullptr, AdapterKind::Vga},         {"ega", AdapterKind::Ega}, {"EGA", AdapterKind::Ega},
      {"vga", AdapterKind::Vga},           {"cga", AdapterKind::Cga}, {"Mcga", AdapterKind::Mcga},
      {"hercules", AdapterKind::Hercules}, {"mda", AdapterKind::Mda}, {"none", AdapterKind::None},
      {"svga", AdapterKind::Vga},          {"", AdapterKind::Vga},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    if (c.value) {
      // The last argument makes setenv overwrite, without which the value of an earlier row would
      // stay in force.
      setenv("KAV_VIDEO", c.value, 1);
    } else {
      unsetenv("KAV_VIDEO");
    }
    EXPECT_EQ(VideoAdapter::KindFromEnvironment(), c.kind);
  }
  // Leaves no value behind for later tests in the same process.
  unsetenv("KAV_VIDEO");
}

// A font of `height` lines in which every glyph's lines all hold the glyph's code.
std::vector<uint8_t> CodeFont(int height) {
  std::vector<uint8_t> font(256 * static_cast<size_t>(height));
  // Glyphs lie packed without padding, so the division gives the code: at height 14, bytes 910 to
  // 923 belong to glyph 41h and hold 0x41. A check can then tell which glyph a line came from.
  for (size_t i = 0; i < font.size(); ++i) font[i] = static_cast<uint8_t>(i / height);
  return font;
}

// The scan lines stay as they are and the rows are what fits whole: 400 / 14 gives 28 on the VGA
// with 8 lines over, and 350 / 16 gives 21 on the EGA with 14 over.
TEST(VideoAdapterTest, UserFontWithNewHeightRecalculatesRows) {
  const struct {
    AdapterKind kind;
    int height;
    int rows;
  } cases[] = {
      {AdapterKind::Vga, 14, 28}, {AdapterKind::Vga, 16, 25}, {AdapterKind::Vga, 8, 50},
      {AdapterKind::Ega, 14, 25}, {AdapterKind::Ega, 16, 21}, {AdapterKind::Ega, 8, 43},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    VideoAdapter a(c.kind);
    const std::vector<uint8_t> font = CodeFont(c.height);
    a.LoadUserFont(font.data(), c.height, 256, 0, FontLoad::ReprogramHeight);
    EXPECT_EQ(a.char_height(), c.height);
    EXPECT_EQ(a.text_rows(), c.rows);
    EXPECT_EQ(a.ReadBiosByte(VideoAdapter::kBiosRowsMinusOne), c.rows - 1);
    EXPECT_EQ(a.ReadBiosByte(VideoAdapter::kBiosCharHeight), c.height);
    // Scan lines past the glyph's height are blank.
    EXPECT_EQ(a.glyph(0x41)[c.height - 1], 0x41);
    EXPECT_EQ(a.glyph(0x41)[c.height], 0);
    EXPECT_EQ(a.visible_height(), a.text_scan_lines());
  }
}

TEST(VideoAdapterTest, UserGlyphsWithoutNewHeightKeepTheRest) {
  VideoAdapter a(AdapterKind::Vga);
  // Takes all 32 lines of the glyph, not just the 16 displayed, so a stray write below the visible
  // part would show as well.
  std::vector<uint8_t> before_b(a.glyph('B'), a.glyph('B') + 32);
  const std::vector<uint8_t> glyphs = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};  // two of 3 lines
  a.LoadUserFont(glyphs.data(), 3, 2, 220, FontLoad::KeepHeight);
  EXPECT_EQ(a.char_height(), 16);
  EXPECT_EQ(a.ReadBiosByte(VideoAdapter::kBiosRowsMinusOne), 24);
  EXPECT_EQ(a.glyph(220)[0], 0x11);
  EXPECT_EQ(a.glyph(221)[2], 0x66);
  // The built-in glyph 221 (DDh) has dots on every line, so a 0 here shows that a load clears the
  // lines the new glyph does not supply.
  EXPECT_EQ(a.glyph(221)[3], 0);
  EXPECT_EQ(std::vector<uint8_t>(a.glyph('B'), a.glyph('B') + 32), before_b);
}

TEST(VideoAdapterTest, ModeSetBringsBackTheBuiltInFont) {
  VideoAdapter a(AdapterKind::Vga);
  const std::vector<uint8_t> built_in_a(a.glyph('A'), a.glyph('A') + 16);
  // Guards the comparison at the end: two blank glyphs would be equal without proving that a font
  // came back.
  EXPECT_NE(built_in_a, std::vector<uint8_t>(16, 0));
  const std::vector<uint8_t> font = CodeFont(14);
  a.LoadUserFont(font.data(), 14, 256, 0, FontLoad::ReprogramHeight);
  // 27 is the last row of a 28-row screen; the mode set below has to bring the byte back to 24.
  a.WriteBiosByte(VideoAdapter::kBiosRowsMinusOne, 27);
  a.WriteConsole("x");
  a.SetMode(VideoMode::Graphics);
  a.SetMode(VideoMode::Text);
  EXPECT_EQ(a.char_height(), 16);
  EXPECT_EQ(a.text_rows(), 25);
  EXPECT_EQ(a.ReadBiosByte(VideoAdapter::kBiosRowsMinusOne), 24);
  EXPECT_EQ(std::vector<uint8_t>(a.glyph('A'), a.glyph('A') + 16), built_in_a);
  // A cell holds the attribute in its high byte and the character in its low byte: a blank in 07h,
  // so the x is gone.
  EXPECT_EQ(a.text_cell(0, 0), 0x0720);
}

// Compares characters only, since attributes are masked off. Trailing blanks are dropped, so a
// blank row gives an empty string and a space written at the end looks like an untouched cell.
std::string RowText(const VideoAdapter& a, int row) {
  std::string s;
  for (int c = 0; c < VideoAdapter::kTextColumns; ++c) {
    s += static_cast<char>(a.text_cell(c, row) & 0xFF);
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(VideoAdapterTest, ConsoleHandlesCarriageReturnLineFeedAndWrap) {
  VideoAdapter a(AdapterKind::Vga);
  // CR goes back to column 0 without erasing, so X replaces only the a and leaves the cursor in
  // column 1. LF moves down in that column, which puts def in columns 1 to 3.
  a.WriteConsole("abc\rX\ndef\r\n");
  EXPECT_EQ(RowText(a, 0), "Xbc");
  EXPECT_EQ(RowText(a, 1), " def");  // LF keeps the column, as on a console
  EXPECT_EQ(a.cursor_row(), 2);
  EXPECT_EQ(a.cursor_column(), 0);
  EXPECT_EQ(a.text_cell(0, 0), 0x0758);
  // The first 80 fill row 2 to its edge; the last one wraps to column 0 of row 3 and leaves the
  // cursor in column 1.
  a.WriteConsole(std::string(81, 'w'));
  EXPECT_EQ(RowText(a, 2), std::string(80, 'w'));
  EXPECT_EQ(RowText(a, 3), "w");
  EXPECT_EQ(a.cursor_column(), 1);
}

TEST(VideoAdapterTest, ConsoleScrollsAtTheRowsTheBiosByteGives) {
  VideoAdapter a(AdapterKind::Vga);
  const std::vector<uint8_t> font = CodeFont(14);
  a.LoadUserFont(font.data(), 14, 256, 0, FontLoad::ReprogramHeight);
  ASSERT_EQ(a.text_rows(), 28);
  for (int i = 0; i < 30; ++i) a.WriteConsole("line " + std::to_string(i) + "\r\n");
  // 28 rows: lines 0 and 1 and one more for the last line feed have scrolled away.
  EXPECT_EQ(RowText(a, 0), "line 3");
  EXPECT_EQ(RowText(a, 26), "line 29");
  EXPECT_EQ(RowText(a, 27), "");
  EXPECT_EQ(a.cursor_row(), 27);
}

TEST(VideoAdapterTest, ClearTextScreenBlanksAndHomesTheCursor) {
  VideoAdapter a(AdapterKind::Ega);
  a.WriteConsole("hello\r\nthere");
  a.ClearTextScreen();
  EXPECT_EQ(RowText(a, 0), "");
  EXPECT_EQ(RowText(a, 1), "");
  // This cell held the r of "there"; clearing puts back both the blank and the attribute 07h.
  EXPECT_EQ(a.text_cell(3, 1), 0x0720);
  EXPECT_EQ(a.cursor_row(), 0);
  EXPECT_EQ(a.cursor_column(), 0);
}

// The colours of the console's starting attribute 07h: palette entry 7 for the dots and entry 0
// behind them.
constexpr uint32_t kLightGrey = 0xAAAAAA;
constexpr uint32_t kBlack = 0x000000;

// A glyph with only the rightmost dot of every line set, at code `code`, written at (0, 0).
std::vector<uint32_t> RenderRightDotGlyph(AdapterKind kind, uint8_t code) {
  VideoAdapter a(kind);
  std::vector<uint8_t> glyph(16, 0x01);
  // KeepHeight replaces this one glyph and leaves the rest of the font, so the neighbouring cell
  // still draws the built-in blank.
  a.LoadUserFont(glyph.data(), 16, 1, code, FontLoad::KeepHeight);
  a.WriteConsole(std::string(1, static_cast<char>(code)));
  std::vector<uint32_t> rgb;
  a.RenderVisible(rgb);
  return rgb;
}

TEST(VideoAdapterTest, NinthDotRepeatsOnlyForLineGraphics) {
  const int w = 720;
  // Both ends of the range C0h to DFh and one code inside it; the second loop takes the codes just
  // outside, BFh and E0h, and a letter.
  for (int code : {0xC0, 0xC4, 0xDF}) {
    SCOPED_TRACE(code);
    const auto rgb = RenderRightDotGlyph(AdapterKind::Vga, static_cast<uint8_t>(code));
    EXPECT_EQ(rgb[7], kLightGrey);
    EXPECT_EQ(rgb[8], kLightGrey);
    // The last of the cell's 16 scan lines, so the repeat is seen at the bottom as well as at the
    // top.
    EXPECT_EQ(rgb[15 * w + 8], kLightGrey);
    EXPECT_EQ(rgb[9], kBlack);  // the next cell
  }
  for (int code : {0xBF, 0xE0, 0x41}) {
    SCOPED_TRACE(code);
    const auto rgb = RenderRightDotGlyph(AdapterKind::Vga, static_cast<uint8_t>(code));
    EXPECT_EQ(rgb[7], kLightGrey);
    EXPECT_EQ(rgb[8], kBlack);
  }
  // EGA cells are 8 dots: the next cell starts at x 8.
  const auto ega = RenderRightDotGlyph(AdapterKind::Ega, 0xC4);
  EXPECT_EQ(ega.size(), 640u * 350u);
  EXPECT_EQ(ega[7], kLightGrey);
  // C4h is a line graphics code, yet nothing is repeated here: a cell 8 dots wide has no ninth dot
  // to fill.
  EXPECT_EQ(ega[8], kBlack);
}

TEST(VideoAdapterTest, TextRendersAttributesAndBlankLinesBelowTheRows) {
  VideoAdapter a(AdapterKind::Vga);
  const std::vector<uint8_t> font = CodeFont(14);
  // Glyph 0xFF: all dots on; glyph ' ' (0x20): dots 2 only.
  a.LoadUserFont(font.data(), 14, 256, 0, FontLoad::ReprogramHeight);
  // The low four bits choose the dots' colour, 14, and the high bits the background, 1.
  a.set_text_attribute(0x1E);  // yellow on blue
  a.WriteConsole("\xFF ");
  std::vector<uint32_t> rgb;
  a.RenderVisible(rgb);
  ASSERT_EQ(rgb.size(), 720u * 400u);
  EXPECT_EQ(rgb[0], 0xFFFF55u);
  EXPECT_EQ(rgb[13 * 720 + 7], 0xFFFF55u);
  EXPECT_EQ(rgb[9 + 2], 0xFFFF55u);  // 0x20: the dot of bit 5
  // Dot 0 is bit 7, which 0x20 leaves clear, so the background shows.
  EXPECT_EQ(rgb[9 + 0], 0x0000AAu);
  // 28 rows of 14 lines end at scan line 392; the 8 lines below are black.
  EXPECT_EQ(rgb[395 * 720], kBlack);
}

TEST(VideoAdapterTest, GraphicsPlaneUsesTheStandardPalette) {
  VideoAdapter a(AdapterKind::Ega);
  a.SetMode(VideoMode::Graphics);
  EXPECT_EQ(a.visible_width(), 640);
  EXPECT_EQ(a.visible_height(), 350);
  // One byte per pixel, holding a palette index; the first 16 bytes are the left end of the top
  // row.
  uint8_t* p = a.pixels();
  for (int i = 0; i < 16; ++i) p[i] = static_cast<uint8_t>(i);
  // Corners are inclusive, so this is 16 pixels of one row. Marking feeds TakeChanges, not the
  // renderer: the RenderRect test below skips it and still gets its new pixels.
  a.MarkChanged({0, 0, 15, 0});
  std::vector<uint32_t> rgb;
  a.RenderVisible(rgb);
  // Bits 0, 1 and 2 of the index add AAh of blue, green and red, and bit 3 adds 55h to all three.
  // Index 6 alone breaks the rule: it is brown, AA5500 and not AAAA00.
  const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(rgb[static_cast<size_t>(i)], expected[i]) << i;
}

TEST(VideoAdapterTest, ChangesAreCollectedClampedAndTakenOnce) {
  VideoAdapter a(AdapterKind::Vga);
  a.SetMode(VideoMode::Graphics);
  // A mode set marks the whole screen. Taking that first empties the list, so the marks below are
  // seen by themselves.
  const DamageList all = a.TakeChanges();
  ASSERT_EQ(all.size(), 1);
  EXPECT_EQ(all[0], (Rect{0, 0, 639, 479}));
  EXPECT_TRUE(a.TakeChanges().Empty());
  const uint64_t count = a.change_count();
  a.MarkChanged({10, 20, 12, 22});
  a.MarkChanged({600, 470, 700, 500});
  a.MarkChanged({700, 0, 800, 10});  // wholly off the screen: no change
  // The count rises by one for each mark that touches the screen, so the rectangle starting at x
  // 700 adds nothing.
  EXPECT_EQ(a.change_count(), count + 2);
  // Far apart, they stay two small rectangles; the part off the screen is cut.
  const DamageList r = a.TakeChanges();
  ASSERT_EQ(r.size(), 2);
  EXPECT_EQ(r[0], (Rect{10, 20, 12, 22}));
  EXPECT_EQ(r[1], (Rect{600, 470, 639, 479}));
  EXPECT_TRUE(a.TakeChanges().Empty());
}

TEST(VideoAdapterTest, ConsoleWritesMarkTheirCellsAsOneLine) {
  VideoAdapter a(AdapterKind::Vga);
  a.WriteConsole("\r\n  ");
  // Drops the marks of the setup, which served only to put the cursor in column 2 of row 1.
  a.TakeChanges();
  a.WriteConsole("Q");
  DamageList r = a.TakeChanges();
  ASSERT_EQ(r.size(), 1);
  // Column 2 of 9-dot cells spans x 2 * 9 = 18 to 26, and row 1 of 16 lines spans y 16 to 31.
  EXPECT_EQ(r[0], (Rect{18, 16, 26, 31}));
  a.WriteConsole("RS");  // cells side by side join
  r = a.TakeChanges();
  ASSERT_EQ(r.size(), 1);
  // Columns 3 and 4 together, x 27 to 44. The cell of Q is absent because its change was already
  // taken.
  EXPECT_EQ(r[0], (Rect{27, 16, 44, 31}));
}

// Scaled rendering is the 1x picture with every pixel a block, in 16-colour and two-colour
// graphics and in text mode, per axis, at an offset into a larger buffer, and with the window's
// extra bits on every pixel.
TEST(VideoAdapterTest, ScaledRenderingIsThePictureInBlocks) {
  VideoAdapter graphics(AdapterKind::Vga);
  graphics.SetMode(VideoMode::Graphics);
  VideoAdapter two_colours(AdapterKind::Cga);
  two_colours.SetMode(VideoMode::Graphics);
  for (VideoAdapter* a : {&graphics, &two_colours}) {
    const int n = a->graphics_width() * a->graphics_height();
    // Neighbouring values differ by 2 or 3 (0, 2, 4, 7, 9, 11, 14, 0), so a block drawn one pixel
    // off shows up. The values run to 15 on the two-colour screen too.
    for (int i = 0; i < n; ++i) a->pixels()[i] = static_cast<uint8_t>((i * 7 / 3) & 15);
  }
  VideoAdapter text(AdapterKind::Vga);
  // The line graphics codes bring the repeated ninth dot into the scaled text as well.
  text.WriteConsole("Box \xC4\xC4\xDA\xBF lines\r\n");
  for (const VideoAdapter* a : {&graphics, &two_colours, &text}) {
    std::vector<uint32_t> full;
    a->RenderVisible(full);
    const int w = a->visible_width();
    // Inclusive corners make this 36 by 18 pixels. In text mode it starts inside cell (0, 0) and
    // ends inside cell (4, 1), so partly covered cells are drawn too.
    const Rect rect{5, 3, 40, 20};
    const int scales[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {1, 2}, {2, 4}};
    for (const auto& scale : scales) {
      const int sx = scale[0], sy = scale[1];
      // Wide enough for the largest case: 1 + 36 * 4 = 145 pixels of 200 across, and 2 + 18 * 4 =
      // 74 rows of 100.
      const int stride = 200;
      std::vector<uint32_t> out(static_cast<size_t>(stride) * 100, 0x12345678u);
      // The pointer is where the rectangle's own top left corner goes, here two rows down and one
      // pixel in, which leaves filler around it to check afterwards.
      a->RenderScaled(rect, sx, sy, &out[2 * stride + 1], stride, 0xFF000000u);
      for (int y = 0; y < rect.height() * sy; ++y) {
        for (int x = 0; x < rect.width() * sx; ++x) {
          // Integer division maps each output pixel to its source: at scale 2, x 5 comes from 5 /
          // 2 = 2, column 7 of the full picture.
          const uint32_t want =
              full[static_cast<size_t>(rect.y1 + y / sy) * w + rect.x1 + x / sx] | 0xFF000000u;
          ASSERT_EQ(out[static_cast<size_t>(2 + y) * stride + 1 + x], want)
              << "scale " << sx << "x" << sy << " at " << x << "," << y;
        }
      }
      // Nothing outside the scaled rectangle is touched.
      EXPECT_EQ(out[static_cast<size_t>(2) * stride], 0x12345678u);
      EXPECT_EQ(out[static_cast<size_t>(2 + rect.height() * sy) * stride + 1], 0x12345678u);
      EXPECT_EQ(out[static_cast<size_t>(2) * stride + 1 + rect.width() * sx], 0x12345678u);
    }
  }
}

TEST(VideoAdapterTest, BuiltInFontsHaveLettersAndJoiningBoxLines) {
  for (AdapterKind kind : {AdapterKind::Vga, AdapterKind::Ega, AdapterKind::Cga}) {
    SCOPED_TRACE(static_cast<int>(kind));
    VideoAdapter a(kind);
    const int h = a.char_height();
    for (const char* c = "AZaz09?"; *c; ++c) {
      const uint8_t* g = a.glyph(static_cast<uint8_t>(*c));
      int lit = 0;
      // Counts the scan lines with a dot, not the dots; more than two are wanted for each
      // character.
      for (int y = 0; y < h; ++y) lit += g[y] != 0;
      EXPECT_GT(lit, 2) << *c;
    }
    // Horizontal lines run the whole cell (so the ninth dot continues them); the double line
    // has two; the vertical bar stands in one column on every scan line.
    int full_rows_single = 0, full_rows_double = 0;
    for (int y = 0; y < h; ++y) {
      full_rows_single += a.glyph(0xC4)[y] == 0xFF;
      full_rows_double += a.glyph(0xCD)[y] == 0xFF;
      // The same dots on every line, the first and last included, let the bar join the cells above
      // and below.
      EXPECT_EQ(a.glyph(0xB3)[y], a.glyph(0xB3)[0]) << y;
      EXPECT_EQ(a.glyph(0xBA)[y], a.glyph(0xBA)[0]) << y;
    }
    EXPECT_EQ(full_rows_single, 1);
    EXPECT_EQ(full_rows_double, 2);
    EXPECT_NE(a.glyph(0xB3)[0], 0);
    EXPECT_NE(a.glyph(0xBA)[0], a.glyph(0xB3)[0]);
  }
}

// The shades grow denser from B0h to B2h without filling in, the blocks cover their halves, and
// the forty box-drawing codes B3h-DAh are forty different glyphs (no double line borrowed from a
// single one).
TEST(VideoAdapterTest, BuiltInFontsHaveShadesBlocksAndEveryBoxGlyph) {
  for (AdapterKind kind : {AdapterKind::Vga, AdapterKind::Ega, AdapterKind::Cga}) {
    SCOPED_TRACE(static_cast<int>(kind));
    VideoAdapter a(kind);
    const int h = a.char_height();
    // Counts the lit dots in the lines the cell shows; 8 * h would be a solid block.
    auto dots = [&](int code) {
      int n = 0;
      for (int y = 0; y < h; ++y) n += std::popcount(a.glyph(static_cast<uint8_t>(code))[y]);
      return n;
    };
    EXPECT_GT(dots(0xB0), 0);
    EXPECT_LT(dots(0xB0), dots(0xB1));
    EXPECT_LT(dots(0xB1), dots(0xB2));
    EXPECT_LT(dots(0xB2), 8 * h);
    for (int y = 0; y < h; ++y) {
      SCOPED_TRACE(y);
      EXPECT_EQ(a.glyph(0xDB)[y], 0xFF);
      EXPECT_EQ(a.glyph(0xDC)[y], y < h / 2 ? 0x00 : 0xFF);
      EXPECT_EQ(a.glyph(0xDD)[y], 0xF0);
      EXPECT_EQ(a.glyph(0xDE)[y], 0x0F);
      EXPECT_EQ(a.glyph(0xDF)[y], y < h / 2 ? 0xFF : 0x00);
    }
    // A set drops equal glyphs, so a size of 40, the count of codes from B3h to DAh, proves that
    // no two are alike.
    std::set<std::vector<uint8_t>> box_glyphs;
    for (int code = 0xB3; code <= 0xDA; ++code) {
      const uint8_t* g = a.glyph(static_cast<uint8_t>(code));
      EXPECT_GT(dots(code), 0) << code;
      box_glyphs.emplace(g, g + h);
    }
    EXPECT_EQ(box_glyphs.size(), 40u);
  }
}

// The EGA's font has the card suits, notes and pointers of the low codes that the console font
// it comes from lacks.
TEST(VideoAdapterTest, EgaFontDrawsTheLowSymbols) {
  VideoAdapter a(AdapterKind::Ega);
  for (int code : {3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16, 17, 22}) {
    const uint8_t* g = a.glyph(static_cast<uint8_t>(code));
    // Only the 14 lines of the EGA's cell are searched, since a dot below them would never be
    // displayed.
    EXPECT_TRUE(std::any_of(g, g + 14, [](uint8_t row) { return row != 0; })) << code;
  }
}

TEST(VideoAdapterTest, RenderRectTouchesOnlyItsRectangle) {
  VideoAdapter a(AdapterKind::Vga);
  a.SetMode(VideoMode::Graphics);
  std::fill(a.pixels(), a.pixels() + 640 * 480, uint8_t{15});
  std::vector<uint32_t> rgb(640 * 480, 0x123456);
  // Here the pointer stands for the screen's top left pixel, so the rectangle lands at its own
  // coordinates, unlike in RenderScaled. The last argument is the buffer's row length in pixels.
  a.RenderRect({10, 20, 12, 21}, rgb.data(), 640);
  EXPECT_EQ(rgb[20 * 640 + 10], 0xFFFFFFu);
  EXPECT_EQ(rgb[21 * 640 + 12], 0xFFFFFFu);
  // This and the next three checks look one pixel beyond each inclusive edge: left, right, above
  // and below.
  EXPECT_EQ(rgb[20 * 640 + 9], 0x123456u);
  EXPECT_EQ(rgb[20 * 640 + 13], 0x123456u);
  EXPECT_EQ(rgb[19 * 640 + 10], 0x123456u);
  EXPECT_EQ(rgb[22 * 640 + 10], 0x123456u);
  // A rectangle reaching past the screen is clipped, not written beyond it.
  a.RenderRect({630, 470, 900, 900}, rgb.data(), 640);
  EXPECT_EQ(rgb[479 * 640 + 639], 0xFFFFFFu);
}

TEST(VideoAdapterTest, GraphicsIsRefusedWhereNotServed) {
  VideoAdapter a(AdapterKind::Mda);
  a.SetMode(VideoMode::Graphics);
  EXPECT_EQ(a.mode(), VideoMode::Text);
  // Still the text screen's width, 80 cells of 9 dots.
  EXPECT_EQ(a.visible_width(), 720);
}

}  // namespace
}  // namespace platform
