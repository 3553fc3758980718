// The compositor: desktop, composing the damage, the software pointer, presenting.
#include "toolkit/private/compositor.h"

#include <algorithm>

#include "platform/pc/palette.h"
#include "toolkit/private/two_colours.h"

namespace toolkit {

using namespace platform::colours;

namespace {

// The pointer shapes: 'X' black, '.' white, blank transparent. Hot spot at (hot_x, hot_y).
struct PointerImage {
  int hot_x, hot_y;
  // A row may be shorter than 16 characters, since DrawPointer stops at its terminator, but not
  // longer: PointerRect covers 16x16 pixels, and anything beyond would not be erased when the
  // pointer moves.
  const char* rows[16];
};
constexpr PointerImage kArrow = {
    0,
    0,
    {".", "..", ".X.", ".XX.", ".XXX.", ".XXXX.", ".XXXXX.", ".XXXXXX.", ".XXXXXXX.", ".XXXXXXXX.",
     ".XXXXX.....", ".XX.XX.", ".X. .XX.", "..  .XX.", "     .XX.", "     ...."}};
constexpr PointerImage kHourglass = {
    6,
    7,
    {".............", ".XXXXXXXXXXX.", "..X.......X..", " .X.......X. ", " .XX.XXX.XX. ",
     "  .XX.X.XX.  ", "   .XX.XX.   ", "    .XXX.    ", "   .XX.XX.   ", "  .XX...XX.  ",
     " .XX..X..XX. ", " .X..XXX..X. ", " .X.XXXXX.X. ", "..XXXXXXXXX..", ".XXXXXXXXXXX.",
     "............."}};

const PointerImage& ImageOf(PointerShape shape) {
  return shape == PointerShape::Hourglass ? kHourglass : kArrow;
}

}  // namespace

void Compositor::Start() {
  DrawDesktop();
  started_ = true;
  screen_.DamageLayout(screen_.rect());  // a new desktop bitmap to draw on
  pointer_dirty_ = true;
  drawn_pointer_ = platform::kEmptyRect;
  // Not shown yet: the program sets up its screen first, and the event loop's first pass shows
  // it, so a mode change reaches the window as one picture instead of the bare desktop first.
}

void Compositor::UseTwoColours() {
  two_colours_ = true;
}

void Compositor::Shade(const Rect& rect, uint8_t* plane) const {
  const int width = screen_.width();
  for (int y = rect.y1; y <= rect.y2; ++y) {
    uint8_t* row = &plane[static_cast<size_t>(y) * width];
    for (int x = rect.x1; x <= rect.x2; ++x) row[x] = PlaneValue(kTwoColourShade[row[x] & 15]);
  }
}

void Compositor::DrawDesktop() {
  const int width = screen_.width();
  std::vector<uint8_t>().swap(desktop_);
  pattern_.assign(static_cast<size_t>(width) * 8, kBlack);
  const DesktopSettings& s = desktop_settings_;
  const uint8_t colour = static_cast<uint8_t>(s.colour & 15);
  for (int y = 0; y < 8; ++y) {
    uint8_t* row = &pattern_[static_cast<size_t>(y) * width];
    const uint8_t bits = s.pattern[y % 8];
    for (int x = 0; x < width; ++x) {
      const bool set = !s.pattern_on || ((bits >> (7 - x % 8)) & 1);
      row[x] = set ? colour : kBlack;
    }
  }
}

Surface Compositor::DesktopSurface(const Rect& clip) {
  if (desktop_.empty()) {
    const size_t width = static_cast<size_t>(screen_.width());
    desktop_.resize(width * static_cast<size_t>(screen_.height()));
    for (int y = 0; y < screen_.height(); ++y)
      std::copy_n(&pattern_[static_cast<size_t>(y % 8) * width], width,
                  &desktop_[static_cast<size_t>(y) * width]);
  }
  return Surface{desktop_.data(), screen_.rect(), Intersect(clip, screen_.rect())};
}

void Compositor::Compose() {
  uint8_t* plane = machine_.adapter().pixels();
  if (!screen_.HasDamage() || !started_ || plane == nullptr) return;
  const DamageList damage = screen_.TakeDamage();
  // The pointer goes where it covers anything composed anew, and is drawn again at the present.
  for (const Rect& d : damage) {
    if (!Intersect(d, drawn_pointer_).Empty()) LiftPointer(plane);
  }
  for (const Rect& d : damage) ComposeRect(d, plane);
  to_copy_.Add(damage);
}

void Compositor::ComposeRect(const Rect& d, uint8_t* plane) {
  const int width = screen_.width();
  for (int y = d.y1; y <= d.y2; ++y) {
    const uint8_t* desktop = DesktopRow(y);
    std::copy(desktop + d.x1, desktop + d.x2 + 1, &plane[static_cast<size_t>(y) * width + d.x1]);
  }
  for (const auto& f : frames_.frames()) {
    const Rect r = Intersect(f->rect, d);
    if (r.Empty()) continue;
    const int w = f->width();
    for (int y = r.y1; y <= r.y2; ++y) {
      const uint8_t* src =
          &f->pixels[static_cast<size_t>(y - f->rect.y1) * w + (r.x1 - f->rect.x1)];
      uint8_t* dst = &plane[static_cast<size_t>(y) * width + r.x1];
      for (int x = 0; x <= r.x2 - r.x1; ++x) {
        if (src[x] != kSeeThrough) dst[x] = src[x];
      }
    }
  }
  if (two_colours_) Shade(d, plane);
}

uint8_t Compositor::ComposedPixel(int x, int y) {
  const uint8_t* plane = machine_.adapter().pixels();
  if (!started_ || plane == nullptr || !screen_.rect().Contains(x, y)) return 0;
  Compose();
  const uint8_t value = drawn_pointer_.Contains(x, y)
                            ? under_pointer_[static_cast<size_t>(y - drawn_pointer_.y1) * 16 +
                                             (x - drawn_pointer_.x1)]
                            : plane[static_cast<size_t>(y) * screen_.width() + x];
  // A two-colour plane holds dark and lit pixels: the composed colours were black and white.
  if (two_colours_) return value != 0 ? kWhite : kBlack;
  return value;
}

// The hot spot lands on the pointer position: an hourglass at (100, 100) covers (94, 93) to (109,
// 108). Near an edge the rectangle hangs over the screen, so users of it must clip.
Rect Compositor::PointerRect() const {
  const PointerImage& image = ImageOf(pointer_shape_);
  const int x = machine_.pointer_x() - image.hot_x, y = machine_.pointer_y() - image.hot_y;
  return Rect{x, y, x + 15, y + 15};
}

void Compositor::DrawPointer(const Rect& at, uint8_t* plane) {
  const PointerImage& image = ImageOf(pointer_shape_);
  const Rect on_screen = Intersect(at, screen_.rect());
  for (int y = on_screen.y1; y <= on_screen.y2; ++y) {
    const int r = y - at.y1;
    uint8_t* row = &plane[static_cast<size_t>(y) * screen_.width()];
    std::copy(row + on_screen.x1, row + on_screen.x2 + 1,
              &under_pointer_[static_cast<size_t>(r) * 16 + (on_screen.x1 - at.x1)]);
    const char* line = image.rows[r];
    for (int c = 0; line[c]; ++c) {
      const int x = at.x1 + c;
      if (x < on_screen.x1 || x > on_screen.x2 || line[c] == ' ') continue;
      row[x] = PlaneValue(line[c] == 'X' ? kBlack : kWhite);
    }
  }
  drawn_pointer_ = at;
}

void Compositor::LiftPointer(uint8_t* plane) {
  const Rect on_screen = Intersect(drawn_pointer_, screen_.rect());
  for (int y = on_screen.y1; y <= on_screen.y2; ++y) {
    const uint8_t* under = &under_pointer_[static_cast<size_t>(y - drawn_pointer_.y1) * 16];
    std::copy(under + (on_screen.x1 - drawn_pointer_.x1),
              under + (on_screen.x2 - drawn_pointer_.x1) + 1,
              &plane[static_cast<size_t>(y) * screen_.width() + on_screen.x1]);
  }
  if (!on_screen.Empty()) to_copy_.Add(on_screen);
  drawn_pointer_ = platform::kEmptyRect;
}

void Compositor::Present() {
  if (!started_ || stopped_) return;
  Compose();
  // Where the host shows the pointer as its own cursor, none is drawn into the screen, so a
  // pointer move redraws nothing.
  const bool visible = pointer_hidden_ == 0 && !HostShowsPointer(pointer_hidden_ == 0);
  const Rect pointer_now = visible ? PointerRect() : platform::kEmptyRect;
  if (!pointer_dirty_ && pointer_now.x1 == drawn_pointer_.x1 &&
      pointer_now.y1 == drawn_pointer_.y1 && to_copy_.Empty()) {
    return;
  }
  // The pointer is drawn again only where it moved, changed or was composed over: hiding and
  // showing it around a paint step that does not reach it leaves it as it stands.
  bool pointer_stays =
      pointer_now == drawn_pointer_ && (pointer_now.Empty() || pointer_shape_ == drawn_shape_);
  for (const Rect& r : to_copy_) {
    if (!Intersect(r, pointer_now).Empty()) pointer_stays = false;
  }
  platform::VideoAdapter& adapter = machine_.adapter();
  uint8_t* plane = adapter.pixels();
  DamageList changed = to_copy_;
  if (!pointer_stays && plane) {
    const Rect screen = screen_.rect();
    changed.Add(Intersect(drawn_pointer_, screen));
    LiftPointer(plane);
    if (visible) DrawPointer(pointer_now, plane);
    changed.Add(Intersect(pointer_now, screen));
  }
  for (const Rect& r : changed) adapter.MarkChanged(r);
  drawn_shape_ = pointer_shape_;
  pointer_dirty_ = false;
  to_copy_.Clear();
  machine_.Present();
}

// Without the mouse (/NOMOUSE) the keys move the pointer, and the host's cursor would stay where
// the mouse was left: the host then shows no cursor over the window, and the pointer is drawn
// into the screen where the keys put it.
bool Compositor::HostShowsPointer(bool shown) {
  const bool mouse = machine_.mouse_enabled();
  if (host_pointer_known_ && shown == host_pointer_shown_ &&
      pointer_shape_ == host_pointer_shape_ && mouse == host_pointer_mouse_)
    return host_pointer_;
  platform::PointerPicture picture;
  const PointerImage& image = ImageOf(pointer_shape_);
  picture.hot_x = image.hot_x;
  picture.hot_y = image.hot_y;
  for (const char* row : image.rows) picture.rows.emplace_back(row);
  host_pointer_ = machine_.host().SetHostPointer(shown && mouse ? &picture : nullptr) && mouse;
  host_pointer_mouse_ = mouse;
  host_pointer_known_ = true;
  host_pointer_shown_ = shown;
  host_pointer_shape_ = pointer_shape_;
  return host_pointer_;
}

void Compositor::ShowPointer() {
  // Hiding nests: the pointer returns when the count reaches 0, and a surplus call does not take
  // it below that.
  if (pointer_hidden_ > 0) --pointer_hidden_;
  pointer_dirty_ = true;
}

void Compositor::MovePointer(int x, int y) {
  machine_.SetPointer(std::clamp(x, 0, screen_.LastX()), std::clamp(y, 0, screen_.LastY()), true);
  pointer_dirty_ = true;
}

void Compositor::SetPointerShape(PointerShape shape) {
  if (shape == pointer_shape_) return;
  pointer_shape_ = shape;
  pointer_dirty_ = true;
  // Shown at once: the hourglass goes up before the slow work, not after it.
  Present();
}

}  // namespace toolkit
