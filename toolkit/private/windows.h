// Windows: a frame with a border, a white client area, a resize handle and a draw routine that
// DisplayWindow calls. The record keeps the window's rectangle while it has no frame.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/pc/palette.h"
#include "toolkit/private/drawing_state.h"
#include "toolkit/private/frame_stack.h"
#include "toolkit/private/painter.h"
#include "toolkit/private/screen.h"
#include "toolkit/toolkit.h"

namespace toolkit {

struct Window {
  Rect rect;  // until the window is displayed; afterwards its frame's
  int min_width = 100, min_height = 60;
  bool resize_handle = true;
  Handler draw_routine = nullptr;
  int text_colour = platform::colours::kBlack;
  Frame* frame = nullptr;
};

class Windows {
 public:
  static constexpr int kClientInsetPx = 2;  // window text column 1, row 1 start here

  Windows(Screen& screen, FrameStack& frames, Painter& painter, const DrawingState& drawing)
      : screen_(screen), frames_(frames), painter_(painter), drawing_(drawing) {}

  Window* Make(const Rect& rect);
  bool IsWindow(const Window* window) const;
  Rect RectOf(const Window& window) const {
    return window.frame ? window.frame->rect : window.rect;
  }
  // Drops the window's click areas, draws its border and white client area (making its frame
  // the first time, by the placement rule), then calls the draw routine.
  void Display(Window& window);
  void WriteText(Window& window, int column, int row, std::string_view text);
  static Rect ResizeHandleRect(const Frame& frame);  // absolute
  // The window's far corner moves to (x2, y2), kept to the minimum size and the screen; true
  // when it changed, and the window is displayed afresh.
  bool ResizeTo(Window& window, int x2, int y2);
  // Its frame closed: the record goes with it.
  void Forget(Window* window);

 private:
  Screen& screen_;
  FrameStack& frames_;
  Painter& painter_;
  const DrawingState& drawing_;
  std::vector<std::unique_ptr<Window>> windows_;
};

// The placement rule of CreateFrame along one axis: a far corner past `last` moves the start
// back (not below 0) and the far corner to `last`; afterwards `size` holds the far corner.
void Place(int& start, int& size, int last);

}  // namespace toolkit
