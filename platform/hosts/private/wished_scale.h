// The scale a window host wishes its picture at across mode changes: the largest whole scale
// that fits the desktop for each screen, up to the scale wished.
#pragma once

namespace platform {

// Twice the screen's pixels at first. The desktop may hold a screen at less (the 720x400 title
// screen on a 1280x1024 desktop fits once only), but the wish stands for the next screen (the
// main screen's 640x480 fits twice). A scale the user gave the window by resizing it is the new
// wish.
class WishedScale {
 public:
  // At a mode change, with the scale the window shows now: the scale to fit the next screen at.
  int AtModeChange(int shown) {
    if (shown != fitted_) wished_ = shown;
    return wished_;
  }
  // The scale the window was given for the screen it shows.
  void Fitted(int scale) { fitted_ = scale; }

 private:
  int wished_ = 2;
  int fitted_ = 2;
};

}  // namespace platform
