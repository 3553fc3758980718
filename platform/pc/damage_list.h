// What changed on a screen, as a short list of rectangles: changes far apart stay apart, so a
// cell painted in one corner and the pointer moved in another cost two small rectangles, not
// the whole stretch between them. Rectangles that overlap or touch are merged; past a small
// number the list falls back to the one rectangle holding them all.
#pragma once

#include <array>

#include "platform/pc/geometry.h"

namespace platform {

class DamageList {
 public:
  static constexpr int kMaxRects = 8;

  // An empty rectangle adds nothing.
  void Add(const Rect& rect) {
    if (rect.Empty()) return;
    for (int i = 0; i < count_; ++i) {
      if (Holds(rects_[i], rect)) return;  // the common case: more drawing where it changed
    }
    Rect merged = rect;
    // The grown rectangle may now reach others, so merge until nothing touches it.
    for (bool grew = true; grew;) {
      grew = false;
      for (int i = 0; i < count_; ++i) {
        if (!Touch(rects_[i], merged)) continue;
        merged = Union(rects_[i], merged);
        rects_[i] = rects_[--count_];
        grew = true;
        --i;
      }
    }
    if (count_ == kMaxRects) {
      merged = Union(bounds(), merged);
      count_ = 0;
    }
    rects_[count_++] = merged;
  }
  void Add(const DamageList& other) {
    for (const Rect& r : other) Add(r);
  }
  void Clear() { count_ = 0; }

  bool Empty() const { return count_ == 0; }
  int size() const { return count_; }
  const Rect* begin() const { return rects_.data(); }
  const Rect* end() const { return rects_.data() + count_; }
  const Rect& operator[](int i) const { return rects_[i]; }
  // The one rectangle holding every change (empty when nothing changed).
  Rect bounds() const {
    Rect b;
    for (const Rect& r : *this) b = Union(b, r);
    return b;
  }
  // Pixels in all, each counted once: the rectangles never overlap.
  long area() const {
    long a = 0;
    for (const Rect& r : *this) a += static_cast<long>(r.width()) * r.height();
    return a;
  }

 private:
  static bool Holds(const Rect& outer, const Rect& inner) {
    return inner.x1 >= outer.x1 && inner.x2 <= outer.x2 && inner.y1 >= outer.y1 &&
           inner.y2 <= outer.y2;
  }
  // Overlapping, or sharing part of a side (meeting only at a corner is not touching).
  static bool Touch(const Rect& a, const Rect& b) {
    const bool x_overlap = a.x1 <= b.x2 && b.x1 <= a.x2;
    const bool y_overlap = a.y1 <= b.y2 && b.y1 <= a.y2;
    const bool x_meet = a.x1 <= b.x2 + 1 && b.x1 <= a.x2 + 1;
    const bool y_meet = a.y1 <= b.y2 + 1 && b.y1 <= a.y2 + 1;
    return (x_overlap && y_meet) || (x_meet && y_overlap);
  }

  std::array<Rect, kMaxRects> rects_{};
  int count_ = 0;
};

}  // namespace platform
