// Fuzzes the PNG readers (libpng underneath): arbitrary bytes as a PNG file, read as an icon and
// as a picture of any size, which must agree on an icon and read back as they were written.
#include <algorithm>
#include <cstdlib>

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
  const pictures::Decoded icon = pictures::DecodePng(bytes);
  if (icon.ok && !SamePixels(picture.image, pictures::ScaledIcon(icon.icon, 1))) std::abort();
  const pictures::DecodedPicture again =
      pictures::DecodePngPicture(pictures::EncodeBilevelPng(picture.image),
                                 picture.image.width_px(), picture.image.height_px());
  if (!again.ok || !SamePixels(again.image, picture.image)) std::abort();
  return 0;
}
