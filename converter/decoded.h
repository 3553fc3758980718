// What every image reader answers: the icon, or why the bytes are not one. A decoded icon is a
// picture: its spare bytes are always clear.
#pragma once

#include <string>
#include <utility>

#include "icon/icon_bitmap.h"

namespace converter {

inline constexpr int kIconWidth = 16;
inline constexpr int kIconHeight = 32;

// A reader's answer: ok with the icon, or the reason the input is not an icon.
struct Decoded {
  bool ok = false;
  icon::Icon icon;
  std::string problem;
};

inline Decoded Refused(std::string problem) {
  return {false, {}, std::move(problem)};
}
inline Decoded Accepted(const icon::Icon& icon) {
  return {true, icon, {}};
}
// The one wording for an image of another size.
inline Decoded WrongSize(long long width, long long height) {
  return Refused("the image is " + std::to_string(width) + "x" + std::to_string(height) +
                 " pixels; an icon is 16x32");
}

}  // namespace converter
