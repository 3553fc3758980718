// The procedural drawing state behind the API's drawing calls: the draw and fill colours, the
// drawing region, the selected font and the update brackets. Its calls carry the API's names
// and go to the frame opened by the innermost BeginFrameUpdate / BeginAreaUpdate, outside of any
// bracket to the newest frame, and with no frame at all to the desktop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/pc/palette.h"
#include "toolkit/private/compositor.h"
#include "toolkit/private/frame_stack.h"
#include "toolkit/private/painter.h"
#include "toolkit/private/screen.h"
#include "toolkit/toolkit.h"

namespace toolkit {

class DrawingState {
 public:
  DrawingState(Screen& screen, FrameStack& frames, Painter& painter, Compositor& compositor)
      : screen_(screen), frames_(frames), painter_(painter), compositor_(compositor) {
    region_ = screen.rect();
  }

  int colour = platform::colours::kWhite;
  int fill_pattern = 1, fill_colour = platform::colours::kWhite;
  const BitmapFont* selected_font = nullptr;

  const BitmapFont& font() const { return selected_font ? *selected_font : BuiltInFont14(); }
  // The drawing region; with clipping on, every drawing call is clipped to it as well.
  void SetRegion(const Rect& region, bool clipping) {
    region_ = region;
    clipping_ = clipping;
    Unsettle();
  }
  void ResetRegion() { SetRegion(screen_.rect(), clipping_); }  // the screen's size changed

  void BeginUpdate(Frame* frame, const Rect* area);
  void EndUpdate();
  // A closed frame's brackets draw nowhere until their EndUpdate.
  void ForgetFrame(const Frame* frame);

  void FillBox(int x1, int y1, int x2, int y2);
  void DrawLine(int x1, int y1, int x2, int y2, int colour);
  // The preview's 544 plots per paint step come here: the target is settled already, and a
  // plot that leaves its pixel as it was marks no damage, so redrawing what is there costs no
  // composing.
  void PlotPixel(int x, int y, int pixel_colour) {
    if (!IsSettled()) return SettleAndPlot(x, y, pixel_colour);
    const Target& t = target_;
    if (!t.draws) return;
    // Unsigned: left of or above the clip wraps round to a huge offset.
    const unsigned dx = static_cast<unsigned>(x - t.surface.clip.x1);
    const unsigned dy = static_cast<unsigned>(y - t.surface.clip.y1);
    if (dx > t.clip_last_dx || dy > t.clip_last_dy) return;
    uint8_t& pixel = t.clip_origin[static_cast<ptrdiff_t>(dy) * t.stride + dx];
    const uint8_t c = static_cast<uint8_t>(pixel_colour & 15);
    if (pixel != c) ChangePixel(pixel, c, x, y);
  }
  void DrawText(int x, int y, std::string_view text);

 private:
  struct Bracket {
    Frame* frame;  // null: the frame went, or never was
    Rect clip;     // frame-relative, so that it goes along when the frame moves
  };
  // Where the drawing calls go now, settled when a bracket opens or closes, the region or the
  // frames change, not again for every pixel.
  struct Target {
    bool fills = false;  // false: FillBox draws nowhere (a bracket on a closed frame, no desktop)
    bool draws = false;  // the same for lines, pixels and text, which also need a clip to draw in
    Surface surface{};   // the frame's bitmap (or the desktop's), clipped
    // For plots, when it draws: the clip's top-left pixel in the bitmap, the bitmap's row
    // length, and the clip's size less one.
    uint8_t* clip_origin = nullptr;
    int stride = 0;
    unsigned clip_last_dx = 0, clip_last_dy = 0;
  };
  // Settled for the layout generation it was settled at; kUnsettled matches none.
  static constexpr uint64_t kUnsettled = ~uint64_t{0};
  void Unsettle() { settled_layout_ = kUnsettled; }
  bool IsSettled() const { return settled_layout_ == screen_.layout_generation(); }
  const Target& Settled() {
    if (!IsSettled()) Settle();
    return target_;
  }
  void Settle();
  // Out of line, so that a plot on a settled target saves no registers.
  void SettleAndPlot(int x, int y, int pixel_colour);
  void ChangePixel(uint8_t& pixel, uint8_t colour, int x, int y);
  template <class Fn>
  void DrawWith(Fn draw);

  Screen& screen_;
  FrameStack& frames_;
  Painter& painter_;
  Compositor& compositor_;
  std::vector<Bracket> brackets_;
  Rect region_;
  bool clipping_ = false;
  Target target_;
  uint64_t settled_layout_ = kUnsettled;
};

}  // namespace toolkit
