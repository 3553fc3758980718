// Fuzzes the PNG readers (libpng underneath): arbitrary bytes as a PNG file, read as an icon and
// as a picture of any size, which must agree on an icon and read back as they were written, and
// agree with a second reading of the same bytes as 16-bit linear light on every pixel that is
// plainly dark or plainly light (a misread, such as rows of an interlaced image out of place,
// shows there; a pixel within rounding of the dark rule's edge may go either way).
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_converter_readers.h"
#include "pictures/png_format.h"

namespace {

bool SamePixels(const pictures::BilevelImage& a, const pictures::BilevelImage& b) {
  if (a.width_px() != b.width_px() || a.height_px() != b.height_px()) return false;
  for (int y = 0; y < a.height_px(); ++y)
    for (int x = 0; x < a.width_px(); ++x)
      if (a.IsDark(x, y) != b.IsDark(x, y)) return false;
  return true;
}

// What the reference reading says of a pixel.
enum class Plainly { kDark, kLight, kEitherWay };

// The bytes read again as 16-bit linear grey and alpha (grey premultiplied), pixel by pixel;
// empty when libpng refuses them or the image is larger than is worth reading twice.
struct LinearReading {
  png_uint_32 width = 0, height = 0;
  std::vector<uint16_t> grey_alpha;
  Plainly At(int x, int y) const {
    const size_t at = 2 * (static_cast<size_t>(y) * width + static_cast<size_t>(x));
    const double alpha = grey_alpha[at + 1];
    constexpr double kOpaqueFrom = 32768, kDarkBelow = 14027, kAlphaMargin = 300, kMargin = 300;
    if (alpha < kOpaqueFrom - kAlphaMargin) return Plainly::kLight;
    const double grey = grey_alpha[at] * 65535.0 / alpha;
    if (alpha >= kOpaqueFrom + kAlphaMargin && grey < kDarkBelow - kMargin) return Plainly::kDark;
    if (grey > kDarkBelow + kMargin) return Plainly::kLight;
    return Plainly::kEitherWay;
  }
};

LinearReading ReadLinear(std::string_view bytes) {
  LinearReading read;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return read;
  if (uint64_t{image.width} * image.height > (1u << 16)) {
    png_image_free(&image);
    return read;
  }
  image.format = PNG_FORMAT_LINEAR_Y_ALPHA;
  std::vector<uint16_t> grey_alpha(2 * static_cast<size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, grey_alpha.data(), 0, nullptr)) {
    png_image_free(&image);
    return read;
  }
  read.width = image.width;
  read.height = image.height;
  read.grey_alpha = std::move(grey_alpha);
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckReader(data, size, pictures::DecodePng, [](const icon::Icon& icon) {
    return pictures::EncodeBilevelPng(pictures::ScaledIcon(icon, 1));
  });
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const pictures::DecodedPicture picture = pictures::DecodePngPicture(bytes, 24, 40);
  if (!picture.ok) {
    if (picture.problem.empty()) std::abort();
    return 0;
  }
  if (picture.image.width_px() > 24 || picture.image.height_px() > 40 ||
      picture.image.width_px() != std::min<long long>(picture.width_px, 24) ||
      picture.image.height_px() != std::min<long long>(picture.height_px, 40))
    std::abort();
  const LinearReading linear = ReadLinear(bytes);
  if (!linear.grey_alpha.empty()) {
    for (int y = 0; y < picture.image.height_px(); ++y)
      for (int x = 0; x < picture.image.width_px(); ++x) {
        const Plainly plainly = linear.At(x, y);
        if (plainly != Plainly::kEitherWay &&
            picture.image.IsDark(x, y) != (plainly == Plainly::kDark))
          std::abort();
      }
  }
  const pictures::Decoded icon = pictures::DecodePng(bytes);
  if (icon.ok && !SamePixels(picture.image, pictures::ScaledIcon(icon.icon, 1))) std::abort();
  const pictures::DecodedPicture again =
      pictures::DecodePngPicture(pictures::EncodeBilevelPng(picture.image),
                                 picture.image.width_px(), picture.image.height_px());
  if (!again.ok || !SamePixels(again.image, picture.image)) std::abort();
  return 0;
}
