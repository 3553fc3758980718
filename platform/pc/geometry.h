// Screen geometry shared by the adapter, the hosts and the toolkit: a rectangle of pixels with
// both corners included, and the few operations every layer needs on it.
#pragma once

#include <algorithm>

namespace platform {

// Both corners included; empty when x2 < x1 or y2 < y1. A default Rect is empty.
struct Rect {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;

  bool Empty() const { return x2 < x1 || y2 < y1; }
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
  Rect Moved(int dx, int dy) const { return Rect{x1 + dx, y1 + dy, x2 + dx, y2 + dy}; }
  bool operator==(const Rect&) const = default;
};

// The one empty rectangle: what "nothing" is written as.
inline constexpr Rect kEmptyRect{};

// The rectangle between two corners given in any order.
inline Rect Normalised(int x1, int y1, int x2, int y2) {
  return Rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}
inline Rect Normalised(const Rect& r) {
  return Normalised(r.x1, r.y1, r.x2, r.y2);
}

// May come out empty.
inline Rect Intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2),
              std::min(a.y2, b.y2)};
}

// The smallest rectangle holding both; an empty one adds nothing.
inline Rect Union(const Rect& a, const Rect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return Rect{std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2),
              std::max(a.y2, b.y2)};
}

// The whole of a screen of `width` by `height` pixels.
inline Rect ScreenRect(int width, int height) {
  return Rect{0, 0, width - 1, height - 1};
}

}  // namespace platform
