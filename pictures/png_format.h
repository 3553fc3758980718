// PNG images through libpng: any 16x32 PNG is read, and icons and contact sheets are written
// as 1-bit greyscale PNGs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/decoded.h"

namespace pictures {

// Any colour type and depth, interlaced or not; a pixel is set where it is dark (its
// luminance, as 8-bit sRGB grey, under 128) and at least half opaque (alpha 128 or more).
Decoded DecodePng(std::string_view bytes);

// A black-and-white picture, rows of whole bytes, the leftmost pixel in the top bit, 1 = dark.
class BilevelImage {
 public:
  BilevelImage(int width_px, int height_px);
  int width_px() const { return width_px_; }
  int height_px() const { return height_px_; }
  size_t stride() const { return stride_; }
  void SetDark(int x, int y) {
    bits_[static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) / 8] |=
        static_cast<uint8_t>(0x80u >> (x % 8));
  }
  bool IsDark(int x, int y) const {
    return (bits_[static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) / 8] >> (7 - x % 8)) &
           1;
  }
  const uint8_t* Row(int y) const { return bits_.data() + static_cast<size_t>(y) * stride_; }

 private:
  int width_px_;
  int height_px_;
  size_t stride_;
  std::vector<uint8_t> bits_;
};

// The icon enlarged by a whole number, each pixel a sharp square of scale x scale; drawn into an
// image with its top-left pixel at (x, y), or as an image of its own.
void DrawScaledIcon(BilevelImage& image, const icon::Icon& icon, int x, int y, int scale);
BilevelImage ScaledIcon(const icon::Icon& icon, int scale);

// Any PNG as a black-and-white picture by the same rule as DecodePng: its top-left part of at
// most max_width_px x max_height_px, with the PNG's own size (given also when the size is
// refused: one over 4 million pixels is not read).
struct DecodedPicture {
  bool ok = false;
  BilevelImage image{0, 0};
  long long width_px = 0;
  long long height_px = 0;
  std::string problem;
};
DecodedPicture DecodePngPicture(std::string_view bytes, int max_width_px, int max_height_px);

// A 1-bit greyscale PNG (black 0, white 1). Empty only when libpng refuses or is missing.
std::string EncodeBilevelPng(const BilevelImage& image);
// Why EncodeBilevelPng gave nothing, for a user: "the PNG encoder failed", or that libpng is
// not installed.
std::string PngEncoderProblem();

}  // namespace pictures
