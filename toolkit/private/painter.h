// Painting into a frame's bitmap (or the desktop's): absolute coordinates, an explicit colour,
// clipped to the bitmap and the screen, each call marking its damage. The painter never looks at
// the procedural drawing state (drawing_state.h) apart from the text pitch it is given.
//
// Naming: the painter's calls are named for what they paint (Fill, Plot, Line, Text, Picture,
// ButtonFace, FrameFace) and always take the target; the procedural drawing state's calls carry
// the API's own names (FillBox, DrawLine, PlotPixel, DrawText) and find their target themselves.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/private/frame_stack.h"
#include "toolkit/private/hot_text.h"
#include "toolkit/private/screen.h"
#include "toolkit/toolkit.h"

namespace toolkit {

enum class ButtonLook { Raised, Pressed };

// A bitmap to paint into: its pixels, where it stands, and the part of it that may be touched.
struct Surface {
  uint8_t* pixels;
  Rect rect;  // absolute position of the bitmap
  Rect clip;  // absolute, within rect and the screen
  uint8_t& At(int x, int y) const { return pixels[(y - rect.y1) * rect.width() + (x - rect.x1)]; }
  void Plot(int x, int y, uint8_t colour) const {
    if (clip.Contains(x, y)) At(x, y) = colour;
  }
};

class Painter {
 public:
  explicit Painter(Screen& screen) : screen_(screen) {}

  // Proportional text (SetProportionalText) applies to every text the toolkit paints.
  void set_proportional(bool on) { proportional_ = on; }
  bool proportional() const { return proportional_; }

  // The whole of a frame's bitmap that lies on the screen.
  Surface FrameSurface(Frame& frame) const;

  void Fill(Frame& frame, const Rect& rect, uint8_t colour);
  void Plot(Frame& frame, int x, int y, uint8_t colour);
  void Line(Frame& frame, int x1, int y1, int x2, int y2, uint8_t colour);
  // Glyph pixels only; returns the advance in pixels.
  int Text(Frame& frame, int x, int y, std::string_view text, uint8_t colour,
           const BitmapFont& font);
  int TextWidth(std::string_view text, const BitmapFont& font) const;
  // The text with its hot letter underlined on the glyphs' bottom rows.
  void TextWithHotLetter(Frame& frame, int x, int y, const HotText& text, uint8_t colour,
                         const BitmapFont& font);
  void Picture(Frame& frame, int x, int y, const toolkit::Picture& picture);
  // THE button face: light-grey face, black edge; raised: white top-left and dark-grey
  // bottom-right bevel; pressed: a shadow along the top and left. Every button of the toolkit.
  void ButtonFace(Frame& frame, const Rect& rect, ButtonLook look);
  // A whole button: face, then its label (black) or picture at the content offset.
  void Button(ClickArea& area, ButtonLook look);
  // The frame look of CreateFrame: white face, black outline at x1, y1, x2 - 2, y2 - 2 and a
  // dark-grey shadow in the two right columns and the two bottom rows.
  void FrameFace(Frame& frame);

  // The same on any surface; each returns the rectangle it may have touched (before clipping).
  static Rect FillOn(const Surface& s, const Rect& rect, uint8_t colour);
  static Rect LineOn(const Surface& s, int x1, int y1, int x2, int y2, uint8_t colour);
  Rect TextOn(const Surface& s, int x, int y, std::string_view text, uint8_t colour,
              const BitmapFont& font) const;

 private:
  Screen& screen_;
  bool proportional_ = false;
};

}  // namespace toolkit
