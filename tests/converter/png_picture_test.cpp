// PNG pictures of any size, as the clipboard takes them: read whole by the dark rule of the icon
// reader, cut to their top left, their own size kept; one too large to hold is refused unread.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "pictures/png_format.h"

namespace {

// An RGBA PNG by libpng's own writer: white and opaque but for the given dark pixels.
std::string RgbaPng(int width, int height, const std::vector<std::pair<int, int>>& dark) {
  // Every byte is 255, so colour and alpha start at their highest value. The loop below lowers
  // three of the four bytes of a dark pixel and leaves its alpha alone. At width 40, pixel (15,
  // 19) starts at byte 4 * (19 * 40 + 15) = 3100.
  std::vector<uint8_t> rgba(4 * static_cast<size_t>(width) * static_cast<size_t>(height), 255);
  for (auto [x, y] : dark)
    for (int channel = 0; channel < 3; ++channel)
      rgba[4 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) +
           static_cast<size_t>(channel)] = 40;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // The writer is asked for the size first, then fills a buffer of that size and sets size to the
  // bytes used, to which the string is cut. A failure in either call gives an empty string.
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, rgba.data(), 0, nullptr)) return {};
  std::string png(size, '\0');
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
  png.resize(size);
  return png;
}

// Pixels are listed row by row, left to right within a row. The expected lists are compared in
// order, so they must be written that way too.
std::vector<std::pair<int, int>> DarkPixels(const pictures::BilevelImage& image) {
  std::vector<std::pair<int, int>> dark;
  for (int y = 0; y < image.height_px(); ++y)
    for (int x = 0; x < image.width_px(); ++x)
      if (image.IsDark(x, y)) dark.emplace_back(x, y);
  return dark;
}

TEST(PngPicture, AnySizeIsReadAndCutToItsTopLeft) {
  using Pixels = std::vector<std::pair<int, int>>;
  // With room for 16x32, column 15 and row 31 are the last kept, while column 16 and row 32 are
  // the first cut off.
  const struct {
    const char* what;
    int width, height, max_width, max_height;
    Pixels dark, kept;
  } cases[] = {
      {"wider and shorter than the room",
       40,
       20,
       16,
       32,
       {{0, 0}, {15, 19}, {16, 0}, {39, 5}},
       {{0, 0}, {15, 19}}},
      {"smaller than the room", 3, 2, 16, 32, {{2, 1}}, {{2, 1}}},
      {"taller than the room", 5, 50, 16, 32, {{4, 31}, {4, 32}}, {{4, 31}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const pictures::DecodedPicture read =
        pictures::DecodePngPicture(RgbaPng(c.width, c.height, c.dark), c.max_width, c.max_height);
    ASSERT_TRUE(read.ok) << read.problem;
    // The size reported is the file's own, while the image holds only what fits: 40x20 is
    // reported, 16x20 is kept.
    EXPECT_EQ(read.width_px, c.width);
    EXPECT_EQ(read.height_px, c.height);
    EXPECT_EQ(read.image.width_px(), std::min(c.width, c.max_width));
    EXPECT_EQ(read.image.height_px(), std::min(c.height, c.max_height));
    EXPECT_EQ(DarkPixels(read.image), c.kept);
  }
}

TEST(PngPicture, WhatIsNoPictureOrTooLargeIsRefusedWithItsReason) {
  // 5000 * 4000 is 20 million pixels, well over the limit.
  const std::string huge = pictures::EncodeBilevelPng(pictures::BilevelImage(5000, 4000));
  const std::string good = RgbaPng(4, 4, {});
  // Cutting 20 bytes takes the 12-byte closing chunk and 8 bytes before it. The header stays
  // whole, so 4x4 is still reported; bytes that are no PNG report 0x0.
  const struct {
    const char* what;
    std::string bytes;
    const char* says;
    long long width, height;
  } cases[] = {
      {"over 4 million pixels", huge, "5000x4000 pixels, too large", 5000, 4000},
      {"not a PNG", "GIF89a", "not a PNG image", 0, 0},
      {"cut short", good.substr(0, good.size() - 20), "damaged PNG", 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const pictures::DecodedPicture read = pictures::DecodePngPicture(c.bytes, 16, 32);
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.problem.find(c.says), std::string::npos) << read.problem;
    EXPECT_EQ(read.width_px, c.width);
    EXPECT_EQ(read.height_px, c.height);
  }
}

}  // namespace
