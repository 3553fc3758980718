// What every image reader answers: the icon, or why the bytes are not one. A decoded icon is a
// picture: its spare bytes are always clear.
#pragma once

#include <string>
#include <utility>

#include "icon/icon_bitmap.h"

namespace pictures {

inline constexpr int kIconWidth = 16;
inline constexpr int kIconHeight = 32;

// A reader's answer: ok with the icon, or the reason the input is not an icon. A picture of
// another size also gives its size, for a program that words the refusal its own way.
struct Decoded {
  bool ok = false;
  icon::Icon icon;
  std::string problem;
  bool wrong_size = false;
  long long width_px = 0;
  long long height_px = 0;
};

inline Decoded Refused(std::string problem) {
  return {false, {}, std::move(problem)};
}
inline Decoded Accepted(const icon::Icon& icon) {
  return {true, icon, {}};
}
// The one wording for an image of another size.
inline Decoded WrongSize(long long width, long long height) {
  Decoded refused = Refused("the image is " + std::to_string(width) + "x" + std::to_string(height) +
                            " pixels; an icon is 16x32");
  refused.wrong_size = true;
  refused.width_px = width;
  refused.height_px = height;
  return refused;
}

}  // namespace pictures
