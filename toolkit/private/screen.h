// The screen the toolkit draws on: its size and the damage, the part of it that changed since
// it was last composed. Every other part of the toolkit stands on this one and on nothing else
// of each other's to know where the screen ends.
#pragma once

#include "platform/geometry.h"

namespace toolkit {

using platform::Rect;

class Screen {
 public:
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  int width() const { return width_; }
  int height() const { return height_; }
  int LastX() const { return width_ - 1; }
  int LastY() const { return height_ - 1; }
  Rect rect() const { return platform::ScreenRect(width_, height_); }

  // Absolute; clipped to the screen.
  void Damage(const Rect& rect) {
    const Rect r = Intersect(rect, this->rect());
    if (!r.Empty()) damage_ = Union(damage_, r);
  }
  const Rect& damage() const { return damage_; }
  Rect TakeDamage() {
    const Rect d = damage_;
    damage_ = platform::kEmptyRect;
    return d;
  }

 private:
  int width_ = 640, height_ = 480;
  Rect damage_;
};

}  // namespace toolkit
