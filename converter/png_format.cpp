// PNG through libpng. Reading uses libpng's simplified API: it turns every colour type, depth,
// palette and transparency (tRNS) into 8-bit grey and alpha, so one rule decides dark pixels.
// The size is checked from the header before any pixel is decoded. Writing uses the classic
// API for a 1-bit greyscale image; libpng reports errors by longjmp, so the function that
// calls setjmp holds nothing that needs a destructor.
#include "converter/png_format.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>

namespace converter {

namespace {

constexpr int kDarkBelow = 128;
constexpr int kOpaqueFrom = 128;

void AppendToString(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
void NoFlush(png_structp) {}

// Errors go back by longjmp; warnings (an unknown chunk and the like) are not worth a word.
void Quiet(png_structp, png_const_charp) {}
void Fail(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

bool WriteBilevel(const BilevelImage& image, std::string* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, AppendToString, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width_px()),
               static_cast<png_uint_32>(image.height_px()), 1, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Our rows say 1 for dark; a grey PNG says 0 for black.
  png_set_invert_mono(png);
  for (int y = 0; y < image.height_px(); ++y) png_write_row(png, image.Row(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Decoded DecodePng(std::string_view bytes) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, 8) != 0)
    return Refused("not a PNG image");
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    const std::string reason = image.message;
    png_image_free(&image);
    return Refused("a damaged PNG image (" + reason + ")");
  }
  if (image.width != kIconWidth || image.height != kIconHeight) {
    const Decoded refused = WrongSize(image.width, image.height);
    png_image_free(&image);
    return refused;
  }
  image.format = PNG_FORMAT_GA;
  std::array<uint8_t, 2 * kIconWidth * kIconHeight> grey_alpha{};
  if (!png_image_finish_read(&image, nullptr, grey_alpha.data(), 0, nullptr)) {
    const std::string reason = image.message;
    png_image_free(&image);
    return Refused("a damaged PNG image (" + reason + ")");
  }
  icon::Icon icon;
  for (int row = 0; row < kIconHeight; ++row) {
    for (int column = 0; column < kIconWidth; ++column) {
      const size_t at = 2 * static_cast<size_t>(row * kIconWidth + column);
      if (grey_alpha[at] < kDarkBelow && grey_alpha[at + 1] >= kOpaqueFrom)
        icon::SetPixel(icon, column, row);
    }
  }
  return Accepted(icon);
}

BilevelImage::BilevelImage(int width_px, int height_px)
    : width_px_(width_px),
      height_px_(height_px),
      stride_((static_cast<size_t>(width_px) + 7) / 8),
      bits_(stride_ * static_cast<size_t>(height_px)) {}

void DrawScaledIcon(BilevelImage& image, const icon::Icon& icon, int x, int y, int scale) {
  for (int row = 0; row < kIconHeight; ++row)
    for (int column = 0; column < kIconWidth; ++column)
      if (icon::GetPixel(icon, column, row))
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx)
            image.SetDark(x + column * scale + dx, y + row * scale + dy);
}

BilevelImage ScaledIcon(const icon::Icon& icon, int scale) {
  BilevelImage image(kIconWidth * scale, kIconHeight * scale);
  DrawScaledIcon(image, icon, 0, 0, scale);
  return image;
}

std::string EncodeBilevelPng(const BilevelImage& image) {
  std::string out;
  if (!WriteBilevel(image, &out)) return {};
  return out;
}

}  // namespace converter
