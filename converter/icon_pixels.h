// The converter's picture of one icon: 16x32 pixels, one 16-bit row each (bit 15 is column 0),
// and what every image reader answers: the icon, or why the bytes are not one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace converter {

inline constexpr int kIconWidth = 16;
inline constexpr int kIconHeight = 32;

class IconPixels {
 public:
  bool Get(int column, int row) const { return (rows_[row] >> (15 - column)) & 1; }
  void Set(int column, int row, bool set) {
    const uint16_t bit = static_cast<uint16_t>(1u << (15 - column));
    rows_[row] = static_cast<uint16_t>(set ? rows_[row] | bit : rows_[row] & ~bit);
  }
  // The row as two halves, the leftmost pixel of each in its top bit (0x80).
  uint8_t LeftByte(int row) const { return static_cast<uint8_t>(rows_[row] >> 8); }
  uint8_t RightByte(int row) const { return static_cast<uint8_t>(rows_[row] & 0xff); }
  void SetRow(int row, uint8_t left, uint8_t right) {
    rows_[row] = static_cast<uint16_t>(left << 8 | right);
  }
  bool operator==(const IconPixels&) const = default;

 private:
  std::array<uint16_t, kIconHeight> rows_{};
};

// A reader's answer: ok with the icon, or the reason the input is not an icon.
struct Decoded {
  bool ok = false;
  IconPixels icon;
  std::string problem;
};

inline Decoded Refused(std::string problem) {
  return {false, {}, std::move(problem)};
}
inline Decoded Accepted(const IconPixels& icon) {
  return {true, icon, {}};
}
// The one wording for an image of another size.
inline Decoded WrongSize(long long width, long long height) {
  return Refused("the image is " + std::to_string(width) + "x" + std::to_string(height) +
                 " pixels; an icon is 16x32");
}

}  // namespace converter
