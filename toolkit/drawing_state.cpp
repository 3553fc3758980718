// The procedural drawing calls: finding their target, clipping, and the update brackets.
#include "toolkit/private/drawing_state.h"

namespace toolkit {

// Works out where drawing goes: the innermost bracket's frame, else the newest frame, else the
// desktop. The result is kept in target_ so that the drawing calls need not repeat the search.
void DrawingState::Settle() {
  const Rect screen = screen_.rect();
  Frame* frame = nullptr;
  Rect clip = screen;
  target_ = Target{};
  settled_layout_ = screen_.layout_generation();
  if (!brackets_.empty()) {
    const Bracket& b = brackets_.back();
    // The target stays empty, so neither fills nor draws go anywhere, rather than falling through
    // to the newest frame.
    if (!b.frame) return;
    frame = b.frame;
    // Bracket clips are stored relative to the frame and moved to its present place here, so a
    // bracket stays right when its frame moves.
    clip = Intersect(b.clip.Moved(frame->rect.x1, frame->rect.y1), screen);
  } else if ((frame = frames_.Newest())) {
    clip = Intersect(frame->rect, screen);
  }
  if (clipping_) clip = Intersect(clip, region_);
  const bool desktop = compositor_.has_desktop();
  if (!frame && !desktop) return;  // before StartToolkit: no desktop yet
  target_.fills = true;
  target_.surface =
      frame ? Surface{frame->pixels.data(), frame->rect, clip} : compositor_.DesktopSurface(clip);
  const Surface& s = target_.surface;
  // Stricter than fills: drawing also needs a desktop and a clip that is not empty, which makes
  // the address of the clip's first pixel below valid.
  target_.draws = !s.clip.Empty() && desktop;
  if (!target_.draws) return;
  target_.clip_origin = &s.At(s.clip.x1, s.clip.y1);
  target_.stride = s.rect.width();
  // The last offset inside the clip: x from 10 to 19 gives 9. As unsigned, an offset left of the
  // clip wraps to a huge value, so one comparison can cover both sides.
  target_.clip_last_dx = static_cast<unsigned>(s.clip.width() - 1);
  target_.clip_last_dy = static_cast<unsigned>(s.clip.height() - 1);
}

// The area is in screen coordinates, and null means the whole frame. For a frame at x 100, an area
// from 120 to 139 is stored as 20 to 39.
void DrawingState::BeginUpdate(Frame* frame, const Rect* area) {
  if (!frames_.IsOpen(frame)) {
    // A bracket on no frame draws nowhere, but still needs its EndUpdate.
    brackets_.push_back(Bracket{nullptr, platform::kEmptyRect});
    Unsettle();
    return;
  }
  Rect clip = frame->rect;
  if (area) clip = Intersect(clip, Normalised(*area));
  brackets_.push_back(Bracket{frame, clip.Moved(-frame->rect.x1, -frame->rect.y1)});
  Unsettle();
}

void DrawingState::EndUpdate() {
  if (!brackets_.empty()) brackets_.pop_back();
  Unsettle();
}

// Blanks the brackets instead of removing them, so each pending EndUpdate still pops its own and
// no pointer to the closed frame remains.
void DrawingState::ForgetFrame(const Frame* frame) {
  for (Bracket& b : brackets_) {
    if (b.frame == frame) b = Bracket{nullptr, platform::kEmptyRect};
  }
  Unsettle();
}

void DrawingState::FillBox(int x1, int y1, int x2, int y2) {
  const uint8_t fill =
      static_cast<uint8_t>(fill_pattern == 0 ? platform::colours::kBlack : fill_colour & 15);
  const Target& t = Settled();
  if (!t.fills) return;
  screen_.Damage(Painter::FillOn(t.surface, Rect{x1, y1, x2, y2}, fill));
}

// The callback returns the rectangle it touched, and only the part inside the clip is reported as
// damage.
template <class Fn>
void DrawingState::DrawWith(Fn draw) {
  const Target& t = Settled();
  if (!t.draws) return;
  screen_.Damage(Intersect(draw(t.surface), t.surface.clip));
}

void DrawingState::DrawLine(int x1, int y1, int x2, int y2, int line_colour) {
  DrawWith([&](const Surface& s) {
    return Painter::LineOn(s, x1, y1, x2, y2, static_cast<uint8_t>(line_colour & 15));
  });
}

void DrawingState::SettleAndPlot(int x, int y, int pixel_colour) {
  Settle();
  PlotPixel(x, y, pixel_colour);
}

// x and y must be the pixel's screen position, since they alone decide what is composed again.
void DrawingState::ChangePixel(uint8_t& pixel, uint8_t colour, int x, int y) {
  pixel = colour;
  screen_.Damage(Rect{x, y, x, y});
}

void DrawingState::DrawText(int x, int y, std::string_view text) {
  DrawWith([&](const Surface& s) {
    return painter_.TextOn(s, x, y, text, static_cast<uint8_t>(colour & 15), font());
  });
}

}  // namespace toolkit
