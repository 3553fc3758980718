// Painting into bitmaps: rectangles, lines, glyphs, pictures, button faces and the frame look.
#include "toolkit/private/painter.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "platform/pc/palette.h"

namespace toolkit {

using namespace platform::colours;

namespace {

// Bresenham over every pixel of the line, both ends included.
template <class PlotFn>
void ForEachLinePixel(int x1, int y1, int x2, int y2, PlotFn plot) {
  // dy is kept negative so that one error term serves both axes. From (0,0) to (3,1), dx is 3, dy
  // is -1 and err starts at 2; the pixels plotted are (0,0), (1,0), (2,1) and (3,1).
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(x1, y1);
    // Tested after plotting, so a line whose ends coincide still gives its one pixel.
    if (x1 == x2 && y1 == y2) return;
    // Both tests below use this value from before either step, which lets x and y advance together
    // on a diagonal.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

// ORs all rows together, so a bit is set when its column has ink in at least one row; 0x80 is the
// leftmost column.
uint8_t InkColumns(const BitmapFont& font, uint8_t code) {
  uint8_t ink = 0;
  const uint8_t* g = font.Glyph(code);
  for (int r = 0; r < font.height_px; ++r) ink |= g[r];
  return ink;
}

// Proportional text: a glyph advances by its inked columns plus one; a blank by half a cell.
int GlyphAdvance(const BitmapFont& font, uint8_t code, bool proportional) {
  if (!proportional) return font.width_px;
  const uint8_t ink = InkColumns(font, code);
  // A blank must leave here, as the two loops below end only on a set bit.
  if (!ink) return font.width_px / 2;
  int first = 0, last = 7;
  while (!(ink & (0x80 >> first))) ++first;
  while (!(ink & (0x80 >> last))) --last;
  // Ink 0x3C has first 2 and last 5, which gives 5: four inked columns and one of space.
  return last - first + 2;
}

int GlyphInkStart(const BitmapFont& font, uint8_t code, bool proportional) {
  if (!proportional) return 0;
  const uint8_t ink = InkColumns(font, code);
  // Unlike GlyphAdvance, this loop is bounded, so a blank glyph runs to 8 and yields 0.
  int first = 0;
  while (first < 8 && !(ink & (0x80 >> first))) ++first;
  return first < 8 ? first : 0;
}

}  // namespace

Surface Painter::FrameSurface(Frame& frame) const {
  // The frame's own rectangle maps coordinates to its pixels, while the clip also stops at the
  // screen's edge.
  return Surface{frame.pixels.data(), frame.rect, Intersect(frame.rect, screen_.rect())};
}

Rect Painter::FillOn(const Surface& s, const Rect& rect, uint8_t colour) {
  // Corners may come in either order. The clipped result is returned so that Fill damages just
  // what was painted.
  const Rect r = Intersect(Normalised(rect), s.clip);
  if (r.Empty()) return r;
  const int w = s.rect.width();
  for (int y = r.y1; y <= r.y2; ++y) {
    uint8_t* row = s.pixels + static_cast<size_t>(y - s.rect.y1) * w;
    // x2 is inclusive but std::fill stops before its end, hence the extra one.
    std::fill(row + (r.x1 - s.rect.x1), row + (r.x2 - s.rect.x1) + 1, colour);
  }
  return r;
}

Rect Painter::LineOn(const Surface& s, int x1, int y1, int x2, int y2, uint8_t colour) {
  ForEachLinePixel(x1, y1, x2, y2, [&](int x, int y) { s.Plot(x, y, colour); });
  // The box is not clipped here; Line cuts it to the surface before reporting damage.
  return Normalised(x1, y1, x2, y2);
}

Rect Painter::TextOn(const Surface& s, int x, int y, std::string_view text, uint8_t colour,
                     const BitmapFont& font) const {
  int pen = x;
  for (char c : text) {
    const uint8_t code = static_cast<uint8_t>(c);
    const uint8_t* g = font.Glyph(code);
    const int shift = GlyphInkStart(font, code, proportional_);
    // Moves the cell left by its empty columns so that the ink itself starts at the pen.
    const int left = pen - shift;
    // A glyph wholly inside the clip (the usual case) is written without a test per pixel.
    const bool inside =
        s.clip.Contains(left, y) && s.clip.Contains(left + 7, y + font.height_px - 1);
    for (int r = 0; r < font.height_px; ++r) {
      unsigned bits = g[r];
      if (!bits) continue;
      if (inside) {
        uint8_t* row = &s.At(left, y + r);
        // Visits just the set bits, lowest first, clearing one each round. For 0x81 the trailing
        // zero counts are 0 and then 7, so row[7] and row[0] are written.
        for (; bits; bits &= bits - 1) row[7 - std::countr_zero(bits)] = colour;
        continue;
      }
      for (int b = 0; b < 8; ++b) {
        if (bits & (0x80 >> b)) s.Plot(left + b, y + r, colour);
      }
    }
    pen += GlyphAdvance(font, code, proportional_);
  }
  // The right edge is the pen after the last advance, so Text can return x2 - x, the same width
  // TextWidth computes for this string.
  return Rect{x, y, pen, y + font.height_px - 1};
}

int Painter::TextWidth(std::string_view text, const BitmapFont& font) const {
  int width = 0;
  for (char c : text) width += GlyphAdvance(font, static_cast<uint8_t>(c), proportional_);
  return width;
}

void Painter::Fill(Frame& frame, const Rect& rect, uint8_t colour) {
  screen_.Damage(FillOn(FrameSurface(frame), rect, colour));
}

void Painter::Plot(Frame& frame, int x, int y, uint8_t colour) {
  const Surface s = FrameSurface(frame);
  // Leaves early so that a pixel outside the clip causes no damage.
  if (!s.clip.Contains(x, y)) return;
  s.Plot(x, y, colour);
  screen_.Damage(Rect{x, y, x, y});
}

void Painter::Line(Frame& frame, int x1, int y1, int x2, int y2, uint8_t colour) {
  const Surface s = FrameSurface(frame);
  screen_.Damage(Intersect(LineOn(s, x1, y1, x2, y2, colour), s.clip));
}

int Painter::Text(Frame& frame, int x, int y, std::string_view text, uint8_t colour,
                  const BitmapFont& font) {
  const Surface s = FrameSurface(frame);
  const Rect touched = TextOn(s, x, y, text, colour, font);
  screen_.Damage(Intersect(touched, s.clip));
  return touched.x2 - x;
}

void Painter::TextWithHotLetter(Frame& frame, int x, int y, const HotText& text, uint8_t colour,
                                const BitmapFont& font) {
  Text(frame, x, y, text.shown, colour, font);
  if (text.hot_index < 0) return;
  const size_t hot = static_cast<size_t>(text.hot_index);
  const int ux = x + TextWidth(std::string_view(text.shown).substr(0, hot), font);
  const int uw = TextWidth(std::string_view(text.shown).substr(hot, 1), font);
  const int uy = y + font.height_px - 2;
  Line(frame, ux, uy, ux + uw - 1, uy, colour);
}

void Painter::Picture(Frame& frame, int x, int y, const toolkit::Picture& picture) {
  const Surface s = FrameSurface(frame);
  // A picture is a list of single pixels; places it doesn't list keep what the frame already
  // shows.
  for (int i = 0; i < picture.pixel_count; ++i) {
    const PicturePixel& p = picture.pixels[i];
    s.Plot(x + p.x, y + p.y, p.colour & 15);
  }
  // Damage comes from the picture's stated size, not from the pixels drawn, so their offsets need
  // to stay within width and height.
  screen_.Damage(Intersect(Rect{x, y, x + picture.width - 1, y + picture.height - 1}, s.clip));
}

void Painter::ButtonFace(Frame& frame, const Rect& r, ButtonLook look) {
  Fill(frame, r, kBlack);
  // Inset by one pixel, which leaves the black fill visible as the outline.
  Fill(frame, Rect{r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1}, kLightGrey);
  if (look == ButtonLook::Raised) {
    // Two-pixel bevel: light from the top left.
    for (int i = 1; i <= 2; ++i) {
      Fill(frame, Rect{r.x1 + 1, r.y1 + i, r.x2 - i, r.y1 + i}, kWhite);
      Fill(frame, Rect{r.x1 + i, r.y1 + 1, r.x1 + i, r.y2 - i}, kWhite);
      // The dark edges come after the white ones and win where they meet. On a button from (0,0)
      // to (19,9), the first round paints (1,8) white and then dark.
      Fill(frame, Rect{r.x1 + i, r.y2 - i, r.x2 - 1, r.y2 - i}, kDarkGrey);
      Fill(frame, Rect{r.x2 - i, r.y1 + i, r.x2 - i, r.y2 - 1}, kDarkGrey);
    }
  } else {
    // Pressed in: a shadow along the top and left, the face sunk by a pixel.
    Fill(frame, Rect{r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y1 + 1}, kDarkGrey);
    Fill(frame, Rect{r.x1 + 1, r.y1 + 1, r.x1 + 1, r.y2 - 1}, kDarkGrey);
  }
}

void Painter::Button(ClickArea& area, ButtonLook look) {
  if (!area.frame) return;
  Frame& frame = *area.frame;
  const Rect abs = FrameStack::ClickAreaRect(&area);
  ButtonFace(frame, abs, look);
  const int sink = look == ButtonLook::Pressed ? 1 : 0;
  const int x = abs.x1 + area.content_dx + sink, y = abs.y1 + area.content_dy + sink;
  if (area.kind == ClickArea::Kind::TextButton) {
    TextWithHotLetter(frame, x, y, area.label, kBlack, area.font ? *area.font : BuiltInFont14());
  } else if (area.kind == ClickArea::Kind::ImageButton && area.picture) {
    Picture(frame, x, y, *area.picture);
  }
}

void Painter::FrameFace(Frame& frame) {
  const Rect& r = frame.rect;
  Fill(frame, r, kWhite);
  // Two pixels are kept free at the right and bottom for the shadow. A frame from (0,0) to (99,49)
  // gets its outline up to (97,47), and its shadow fills columns 98 to 99 from row 2 down and rows
  // 48 to 49 from column 2 on.
  const Rect outline{r.x1, r.y1, r.x2 - 2, r.y2 - 2};
  Fill(frame, Rect{outline.x1, outline.y1, outline.x2, outline.y1}, kBlack);
  Fill(frame, Rect{outline.x1, outline.y2, outline.x2, outline.y2}, kBlack);
  Fill(frame, Rect{outline.x1, outline.y1, outline.x1, outline.y2}, kBlack);
  Fill(frame, Rect{outline.x2, outline.y1, outline.x2, outline.y2}, kBlack);
  // The shadow falls to the right and below, offset by two pixels; the two corners it leaves
  // free show what lies beneath.
  Fill(frame, Rect{r.x2 - 1, r.y1 + 2, r.x2, r.y2}, kDarkGrey);
  Fill(frame, Rect{r.x1 + 2, r.y2 - 1, r.x2, r.y2}, kDarkGrey);
  // The white fill at the start covered these corners too, so they have to be overwritten after
  // it: in that same frame, columns 98 to 99 of rows 0 to 1, and columns 0 to 1 of rows 48 to 49.
  Fill(frame, Rect{r.x2 - 1, r.y1, r.x2, r.y1 + 1}, kSeeThrough);
  Fill(frame, Rect{r.x1, r.y2 - 1, r.x1 + 1, r.y2}, kSeeThrough);
}

}  // namespace toolkit
