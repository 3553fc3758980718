// The procedural drawing calls: finding their target, clipping, and the update brackets.
#include "toolkit/private/drawing_state.h"

namespace toolkit {

bool DrawingState::Target(Frame*& frame, Rect& clip) const {
  const Rect screen = screen_.rect();
  frame = nullptr;
  if (!brackets_.empty()) {
    const Bracket& b = brackets_.back();
    if (!b.frame) return false;
    frame = b.frame;
    clip = Intersect(b.clip.Moved(frame->rect.x1, frame->rect.y1), screen);
  } else if ((frame = frames_.Newest())) {
    clip = Intersect(frame->rect, screen);
  } else {
    clip = screen;
  }
  if (clipping) clip = Intersect(clip, region);
  return true;
}

void DrawingState::BeginUpdate(Frame* frame, const Rect* area) {
  if (!frames_.IsOpen(frame)) {
    // A bracket on no frame draws nowhere, but still needs its EndUpdate.
    brackets_.push_back(Bracket{nullptr, platform::kEmptyRect});
    return;
  }
  Rect clip = frame->rect;
  if (area) clip = Intersect(clip, Normalised(*area));
  brackets_.push_back(Bracket{frame, clip.Moved(-frame->rect.x1, -frame->rect.y1)});
}

void DrawingState::EndUpdate() {
  if (!brackets_.empty()) brackets_.pop_back();
}

void DrawingState::ForgetFrame(const Frame* frame) {
  for (Bracket& b : brackets_) {
    if (b.frame == frame) b = Bracket{nullptr, platform::kEmptyRect};
  }
}

void DrawingState::FillBox(int x1, int y1, int x2, int y2) {
  const uint8_t fill =
      static_cast<uint8_t>(fill_pattern == 0 ? platform::colours::kBlack : fill_colour & 15);
  Frame* frame;
  Rect clip;
  if (!Target(frame, clip)) return;
  if (!frame && !compositor_.has_desktop()) return;  // before StartToolkit: no desktop yet
  const Surface s =
      frame ? Surface{frame->pixels.data(), frame->rect, clip} : compositor_.DesktopSurface(clip);
  screen_.Damage(Painter::FillOn(s, Rect{x1, y1, x2, y2}, fill));
}

template <class Fn>
void DrawingState::DrawWith(Fn draw) {
  Frame* frame;
  Rect clip;
  if (!Target(frame, clip)) return;
  if (clip.Empty() || !compositor_.has_desktop()) return;
  const Surface s =
      frame ? Surface{frame->pixels.data(), frame->rect, clip} : compositor_.DesktopSurface(clip);
  screen_.Damage(Intersect(draw(s), clip));
}

void DrawingState::DrawLine(int x1, int y1, int x2, int y2, int line_colour) {
  DrawWith([&](const Surface& s) {
    return Painter::LineOn(s, x1, y1, x2, y2, static_cast<uint8_t>(line_colour & 15));
  });
}

void DrawingState::PlotPixel(int x, int y, int pixel_colour) {
  DrawWith([&](const Surface& s) {
    s.Plot(x, y, static_cast<uint8_t>(pixel_colour & 15));
    return Rect{x, y, x, y};
  });
}

void DrawingState::DrawText(int x, int y, std::string_view text) {
  DrawWith([&](const Surface& s) {
    return painter_.TextOn(s, x, y, text, static_cast<uint8_t>(colour & 15), font());
  });
}

}  // namespace toolkit
