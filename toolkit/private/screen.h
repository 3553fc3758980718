// The screen the toolkit draws on: its size and the damage, the part of it that changed since
// it was last composed. Every other part of the toolkit stands on this one and on nothing else
// of each other's to know where the screen ends.
#pragma once

#include <cstdint>

#include "platform/pc/damage_list.h"
#include "platform/pc/geometry.h"

namespace toolkit {

using platform::DamageList;
using platform::Rect;

class Screen {
 public:
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
    ++layout_generation_;
  }
  int width() const { return width_; }
  int height() const { return height_; }
  int LastX() const { return width_ - 1; }
  int LastY() const { return height_ - 1; }
  Rect rect() const { return platform::ScreenRect(width_, height_); }

  // Absolute; clipped to the screen. Changes far apart stay apart (damage_list.h).
  void Damage(const Rect& rect) { damage_.Add(Intersect(rect, this->rect())); }
  // A frame came, went, moved or got a new bitmap, or the desktop was drawn anew: the screen
  // changed there, and what a drawing call finds as its target may have changed too.
  void DamageLayout(const Rect& rect) {
    Damage(rect);
    ++layout_generation_;
  }
  // Grows with every DamageLayout: a drawing target settled at one value holds until it moves.
  uint64_t layout_generation() const { return layout_generation_; }

  bool HasDamage() const { return !damage_.Empty(); }
  DamageList TakeDamage() {
    const DamageList d = damage_;
    damage_.Clear();
    return d;
  }

 private:
  int width_ = 640, height_ = 480;
  DamageList damage_;
  uint64_t layout_generation_ = 0;
};

}  // namespace toolkit
