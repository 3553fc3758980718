// The procedural drawing state behind the API's drawing calls: the draw and fill colours, the
// drawing region, the selected font and the update brackets. Its calls carry the API's names
// and go to the frame opened by the innermost BeginFrameUpdate / BeginAreaUpdate, outside of any
// bracket to the newest frame, and with no frame at all to the desktop.
#pragma once

#include <string_view>
#include <vector>

#include "platform/palette.h"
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
    region = screen.rect();
  }

  int colour = platform::colours::kWhite;
  int fill_pattern = 1, fill_colour = platform::colours::kWhite;
  Rect region;
  bool clipping = false;
  const BitmapFont* selected_font = nullptr;

  const BitmapFont& font() const { return selected_font ? *selected_font : BuiltInFont14(); }
  void ResetRegion() { region = screen_.rect(); }  // the screen's size may have changed

  void BeginUpdate(Frame* frame, const Rect* area);
  void EndUpdate();
  // A closed frame's brackets draw nowhere until their EndUpdate.
  void ForgetFrame(const Frame* frame);

  void FillBox(int x1, int y1, int x2, int y2);
  void DrawLine(int x1, int y1, int x2, int y2, int colour);
  void PlotPixel(int x, int y, int colour);
  void DrawText(int x, int y, std::string_view text);

 private:
  struct Bracket {
    Frame* frame;  // null: the frame went, or never was
    Rect clip;     // frame-relative, so that it goes along when the frame moves
  };
  // The frame the drawing calls go to now (null: the desktop) and the absolute rectangle they
  // are clipped to there; false when they draw nowhere.
  bool Target(Frame*& frame, Rect& clip) const;
  template <class Fn>
  void DrawWith(Fn draw);

  Screen& screen_;
  FrameStack& frames_;
  Painter& painter_;
  Compositor& compositor_;
  std::vector<Bracket> brackets_;
};

}  // namespace toolkit
