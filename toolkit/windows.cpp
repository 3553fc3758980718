// Windows: display, client text, resizing.
#include "toolkit/private/windows.h"

#include <algorithm>

#include "platform/pc/palette.h"

namespace toolkit {

using namespace platform::colours;

// Keeps a list of owned windows and gives each one a screen frame when it is first displayed. From
// then on the frame's rectangle is the authority: Display copies it back into the window, and
// ResizeTo reshapes the frame before calling Display to repaint. WriteText draws straight into the
// frame's pixels and reports the damaged area itself.
void Place(int& start, int& size, int last) {
  int far = start + size;
  if (far > last) {
    start -= far - last;
    if (start < 0) start = 0;
    far = last;
  }
  // From here size holds the far edge, not a length: start 600, size 100, last 639 gives start 539
  // and size 639.
  size = far;
}

// The list holds pointers, so the returned address stays valid as the list grows, until Forget
// destroys the window.
Window* Windows::Make(const Rect& rect) {
  auto window = std::make_unique<Window>();
  window->rect = rect;
  windows_.push_back(std::move(window));
  return windows_.back().get();
}

bool Windows::IsWindow(const Window* window) const {
  return window && std::any_of(windows_.begin(), windows_.end(),
                               [window](const auto& w) { return w.get() == window; });
}

void Windows::Forget(Window* window) {
  std::erase_if(windows_, [window](const auto& w) { return w.get() == window; });
}

void Windows::Display(Window& window) {
  Frame* frame = window.frame;
  if (!frame) {
    // A window smaller than its minimum is shown at the minimum.
    int x = window.rect.x1, y = window.rect.y1;
    int w = std::max(window.rect.x2 - window.rect.x1, window.min_width);
    int h = std::max(window.rect.y2 - window.rect.y1, window.min_height);
    Place(x, w, screen_.LastX());
    Place(y, h, screen_.LastY());
    // Place has turned w and h into far edges, so they fit Rect's x2 and y2.
    window.rect = Rect{x, y, w, h};
    frame = frames_.Add(window.rect, Layer::Normal);
    frame->window = &window;
    window.frame = frame;
  }
  // Overwrites any change a caller made to the rect of a window that already has a frame.
  window.rect = frame->rect;
  frames_.DropClickAreas(*frame);
  painter_.FrameFace(*frame);
  if (window.resize_handle) {
    const Rect handle = ResizeHandleRect(*frame);
    painter_.Fill(*frame, handle, kBlack);
    painter_.Fill(*frame, Rect{handle.x1 + 1, handle.y1 + 1, handle.x2 - 1, handle.y2 - 1},
                  kLightGrey);
    painter_.Line(*frame, handle.x1 + 3, handle.y2 - 1, handle.x2 - 1, handle.y1 + 3, kDarkGrey);
    painter_.Line(*frame, handle.x1 + 6, handle.y2 - 1, handle.x2 - 1, handle.y1 + 6, kDarkGrey);
  }
  if (window.draw_routine) window.draw_routine(frame, nullptr);
}

Rect Windows::ResizeHandleRect(const Frame& frame) {
  const Rect& r = frame.rect;
  return Rect{r.x2 - 12, r.y2 - 12, r.x2 - 2, r.y2 - 2};
}

// Needs a window that already has a frame. Returns false, without repainting, when the clamped
// corner has not moved.
bool Windows::ResizeTo(Window& window, int x2, int y2) {
  Frame& frame = *window.frame;
  const Rect& r = frame.rect;
  // The minimum size wins over the screen edge. The max also keeps the upper bound from falling
  // below the lower, which std::clamp requires.
  x2 = std::clamp(x2, r.x1 + window.min_width, std::max(screen_.LastX(), r.x1 + window.min_width));
  y2 =
      std::clamp(y2, r.y1 + window.min_height, std::max(screen_.LastY(), r.y1 + window.min_height));
  if (x2 == r.x2 && y2 == r.y2) return false;
  frames_.Reshape(frame, Rect{r.x1, r.y1, x2, y2});
  Display(window);
  return true;
}

// Column and row count from 1, in character cells.
void Windows::WriteText(Window& window, int column, int row, std::string_view text) {
  if (!window.frame) return;
  Frame& frame = *window.frame;
  const BitmapFont& f = drawing_.font();
  const int x = frame.rect.x1 + kClientInsetPx + (column - 1) * f.width_px;
  const int y = frame.rect.y1 + kClientInsetPx + (row - 1) * f.height_px;
  // Clipped to the client area, inside the outline.
  const Surface s{
      frame.pixels.data(), frame.rect,
      Intersect(Rect{frame.rect.x1 + 1, frame.rect.y1 + 1, frame.rect.x2 - 3, frame.rect.y2 - 3},
                screen_.rect())};
  const Rect touched =
      painter_.TextOn(s, x, y, text, static_cast<uint8_t>(window.text_colour & 15), f);
  screen_.Damage(Intersect(touched, s.clip));
}

}  // namespace toolkit
