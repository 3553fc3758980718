// PNG through libpng. Reading uses libpng's simplified API: it turns every colour type, depth,
// palette and transparency (tRNS) into grey and alpha, so one rule decides dark pixels: 8-bit
// grey for images of up to 8 bits a channel, 16-bit linear light for 16-bit images (which it
// misreads when interlaced and asked for 8 bits). libpng inflates all the image data there is,
// however far it runs past the rows (a file of 15 MiB can hold 15 GiB of it), so the data is
// first inflated here, with zlib, only as far as one byte past what the rows take.
// The size is checked from the header before any pixel is decoded. Writing uses the classic
// API for a 1-bit greyscale image; libpng reports errors by longjmp, so the function that
// calls setjmp holds nothing that needs a destructor. libpng is loaded on the first PNG only, so
// that a conversion between other formats starts without it (and zlib) as a C tool does.
#include "pictures/png_format.h"

#include <dlfcn.h>
#include <png.h>
#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <type_traits>

namespace pictures {

namespace {

constexpr int kDarkBelow = 128;
constexpr int kOpaqueFrom = 128;
// The same rule in 16-bit linear light: grey 127.5 of 255 in sRGB, and alpha 127.5 of 255.
constexpr uint32_t kLinearDarkBelow = 14027;
constexpr uint32_t kLinearOpaqueFrom = 32768;
// A picture of any size is read whole, two to four bytes a pixel, and libpng may hold a copy
// of an interlaced one beside it: past 4 million pixels (a 2560x1600 screenshot fits) it is
// refused, so a pasted picture cannot take hundreds of megabytes.
constexpr uint64_t kLargestPngPicturePixels = 4u << 20;

#ifdef __EMSCRIPTEN__
// A page loads no shared library (a dlopen there ends the program): the browser build has no PNG.
constexpr char kNoLibpng[] = "the browser build of kav has no libpng";
void* OpenLibpng() {
  return nullptr;
}
#else
constexpr char kNoLibpng[] = "libpng (libpng16.so.16) is not installed";
void* OpenLibpng() {
  return ::dlopen("libpng16.so.16", RTLD_NOW | RTLD_LOCAL);
}
#endif

// The libpng functions used, taken from libpng16.so.16.
struct Libpng {
  decltype(&::png_create_write_struct) create_write_struct = nullptr;
  decltype(&::png_create_info_struct) create_info_struct = nullptr;
  decltype(&::png_destroy_write_struct) destroy_write_struct = nullptr;
  decltype(&::png_set_longjmp_fn) set_longjmp_fn = nullptr;
  decltype(&::png_longjmp) longjmp = nullptr;
  decltype(&::png_get_io_ptr) get_io_ptr = nullptr;
  decltype(&::png_set_write_fn) set_write_fn = nullptr;
  decltype(&::png_set_IHDR) set_IHDR = nullptr;
  decltype(&::png_write_info) write_info = nullptr;
  decltype(&::png_set_invert_mono) set_invert_mono = nullptr;
  decltype(&::png_write_row) write_row = nullptr;
  decltype(&::png_write_end) write_end = nullptr;
  decltype(&::png_image_begin_read_from_memory) image_begin_read_from_memory = nullptr;
  decltype(&::png_image_finish_read) image_finish_read = nullptr;
  decltype(&::png_image_free) image_free = nullptr;
};

Libpng LoadLibpng() {
  Libpng none;
  void* library = OpenLibpng();
  if (library == nullptr) return none;
  bool all = true;
  const auto take = [library, &all](auto& function, const char* name) {
    function =
        reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
    all = all && function != nullptr;
  };
  Libpng png;
  take(png.create_write_struct, "png_create_write_struct");
  take(png.create_info_struct, "png_create_info_struct");
  take(png.destroy_write_struct, "png_destroy_write_struct");
  take(png.set_longjmp_fn, "png_set_longjmp_fn");
  take(png.longjmp, "png_longjmp");
  take(png.get_io_ptr, "png_get_io_ptr");
  take(png.set_write_fn, "png_set_write_fn");
  take(png.set_IHDR, "png_set_IHDR");
  take(png.write_info, "png_write_info");
  take(png.set_invert_mono, "png_set_invert_mono");
  take(png.write_row, "png_write_row");
  take(png.write_end, "png_write_end");
  take(png.image_begin_read_from_memory, "png_image_begin_read_from_memory");
  take(png.image_finish_read, "png_image_finish_read");
  take(png.image_free, "png_image_free");
  return all ? png : none;
}

#ifndef __EMSCRIPTEN__
// zlib's inflate, from libz.so.1, which libpng has brought in already.
struct Zlib {
  decltype(&::inflateInit_) inflate_init = nullptr;
  decltype(&::inflate) inflate = nullptr;
  decltype(&::inflateEnd) inflate_end = nullptr;
};

// Null when zlib cannot be loaded.
const Zlib* TheZlib() {
  static const Zlib zlib = [] {
    Zlib z;
    void* library = ::dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return z;
    z.inflate_init = reinterpret_cast<decltype(z.inflate_init)>(::dlsym(library, "inflateInit_"));
    z.inflate = reinterpret_cast<decltype(z.inflate)>(::dlsym(library, "inflate"));
    z.inflate_end = reinterpret_cast<decltype(z.inflate_end)>(::dlsym(library, "inflateEnd"));
    if (!z.inflate_init || !z.inflate || !z.inflate_end) return Zlib{};
    return z;
  }();
  return zlib.inflate_end == nullptr ? nullptr : &zlib;
}

uint32_t BigEndian32(std::string_view bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

// The bytes a PNG's rows take once inflated, from its header: a filter byte and the packed
// pixels for each row, of each of the seven passes of an interlaced image.
uint64_t RowsBytes(std::string_view png) {
  const uint64_t width = BigEndian32(png, 16), height = BigEndian32(png, 20);
  const unsigned depth = static_cast<uint8_t>(png[24]), colour = static_cast<uint8_t>(png[25]);
  const unsigned channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
  const auto rows = [&](uint64_t w, uint64_t h) {
    return w == 0 || h == 0 ? 0 : h * (1 + (w * channels * depth + 7) / 8);
  };
  if (png[28] == 0) return rows(width, height);
  // Adam7: each pass's first column and row, and the steps between them.
  static constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  uint64_t total = 0;
  for (const auto& [x, y, dx, dy] : kPasses)
    total += rows((width + dx - 1 - x) / dx, (height + dy - 1 - y) / dy);
  return total;
}

// True when the image data inflates to more than its rows take. Inflates one byte past them
// at most; damage of any other kind is left for libpng to name.
bool ImageDataRunsOver(std::string_view png) {
  const Zlib* z = TheZlib();
  if (z == nullptr || png.size() < 33) return false;
  const uint64_t limit = RowsBytes(png);
  z_stream stream{};
  if (z->inflate_init(&stream, ZLIB_VERSION, sizeof stream) != Z_OK) return false;
  unsigned char scratch[16384];
  uint64_t inflated = 0;
  bool over = false, ended = false;
  for (size_t at = 8; !over && !ended && at + 12 <= png.size();) {
    const uint32_t length = BigEndian32(png, at);
    if (length > png.size() - at - 12) break;
    if (png.substr(at + 4, 4) == "IDAT") {
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(png.data() + at + 8));
      stream.avail_in = length;
      while (stream.avail_in > 0 && !over && !ended) {
        stream.next_out = scratch;
        stream.avail_out = sizeof scratch;
        const int result = z->inflate(&stream, Z_NO_FLUSH);
        inflated += sizeof scratch - stream.avail_out;
        over = inflated > limit;
        ended = result != Z_OK;
      }
    }
    at += 12 + length;
  }
  z->inflate_end(&stream);
  return over;
}
#else
// No PNG is read in a page.
bool ImageDataRunsOver(std::string_view) {
  return false;
}
#endif

// Null when libpng cannot be loaded.
const Libpng* TheLibpng() {
  static const Libpng png = LoadLibpng();
  return png.image_free == nullptr ? nullptr : &png;
}

void AppendToString(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(TheLibpng()->get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), size);
}
void NoFlush(png_structp) {}

// Errors go back by longjmp; warnings (an unknown chunk and the like) are not worth a word.
void Quiet(png_structp, png_const_charp) {}
void Fail(png_structp png, png_const_charp) {
  TheLibpng()->longjmp(png, 1);
}

bool WriteBilevel(const Libpng& lib, const BilevelImage& image, std::string* out) {
  png_structp png = lib.create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  if (png == nullptr) return false;
  png_infop info = lib.create_info_struct(png);
  if (info == nullptr) {
    lib.destroy_write_struct(&png, nullptr);
    return false;
  }
  // What png_jmpbuf says, through the loaded library.
  if (setjmp(*lib.set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
    lib.destroy_write_struct(&png, &info);
    return false;
  }
  lib.set_write_fn(png, out, AppendToString, NoFlush);
  lib.set_IHDR(png, info, static_cast<png_uint_32>(image.width_px()),
               static_cast<png_uint_32>(image.height_px()), 1, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  lib.write_info(png, info);
  // Our rows say 1 for dark; a grey PNG says 0 for black.
  lib.set_invert_mono(png);
  for (int y = 0; y < image.height_px(); ++y) lib.write_row(png, image.Row(y));
  lib.write_end(png, nullptr);
  lib.destroy_write_struct(&png, &info);
  return true;
}

// A PNG's pixels as grey and alpha (8-bit, or 16-bit linear with the grey premultiplied by
// alpha), or why not. The size is put to `wanted` from the header, before any pixel is decoded.
struct PngPixels {
  std::string problem;  // empty when read
  bool size_refused = false;
  png_uint_32 width = 0, height = 0;
  std::vector<uint8_t> grey_alpha;
  std::vector<uint16_t> linear_grey_alpha;  // instead, for a 16-bit image
  bool Dark(int column, int row) const {
    const size_t at = 2 * (static_cast<size_t>(row) * width + static_cast<size_t>(column));
    if (!linear_grey_alpha.empty()) {
      const uint32_t grey = linear_grey_alpha[at], alpha = linear_grey_alpha[at + 1];
      return alpha >= kLinearOpaqueFrom &&
             uint64_t{grey} * 65535 < uint64_t{kLinearDarkBelow} * alpha;
    }
    return grey_alpha[at] < kDarkBelow && grey_alpha[at + 1] >= kOpaqueFrom;
  }
};

template <typename SizeWanted>
PngPixels ReadPngPixels(std::string_view bytes, SizeWanted wanted) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  PngPixels read;
  if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, 8) != 0) {
    read.problem = "not a PNG image";
    return read;
  }
  const Libpng* lib = TheLibpng();
  if (lib == nullptr) {
    read.problem = "a PNG image, and " + std::string(kNoLibpng);
    return read;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!lib->image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    read.problem = "a damaged PNG image (" + std::string(image.message) + ")";
    lib->image_free(&image);
    return read;
  }
  read.width = image.width;
  read.height = image.height;
  if (!wanted(image.width, image.height)) {
    read.size_refused = true;
    lib->image_free(&image);
    return read;
  }
  if (ImageDataRunsOver(bytes)) {
    read.problem = "a damaged PNG image (more image data than its rows hold)";
    lib->image_free(&image);
    return read;
  }
  const size_t values = 2 * static_cast<size_t>(image.width) * image.height;
  void* buffer;
  if (image.format & PNG_FORMAT_FLAG_LINEAR) {
    image.format = PNG_FORMAT_LINEAR_Y_ALPHA;
    read.linear_grey_alpha.resize(values);
    buffer = read.linear_grey_alpha.data();
  } else {
    image.format = PNG_FORMAT_GA;
    read.grey_alpha.resize(values);
    buffer = read.grey_alpha.data();
  }
  if (!lib->image_finish_read(&image, nullptr, buffer, 0, nullptr)) {
    read.problem = "a damaged PNG image (" + std::string(image.message) + ")";
    lib->image_free(&image);
  }
  return read;
}

}  // namespace

Decoded DecodePng(std::string_view bytes) {
  PngPixels read = ReadPngPixels(bytes, [](png_uint_32 width, png_uint_32 height) {
    return width == kIconWidth && height == kIconHeight;
  });
  if (read.size_refused) return WrongSize(read.width, read.height);
  if (!read.problem.empty()) return Refused(read.problem);
  icon::Icon icon;
  for (int row = 0; row < kIconHeight; ++row)
    for (int column = 0; column < kIconWidth; ++column)
      if (read.Dark(column, row)) icon::SetPixel(icon, column, row);
  return Accepted(icon);
}

DecodedPicture DecodePngPicture(std::string_view bytes, int max_width_px, int max_height_px) {
  DecodedPicture picture;
  PngPixels read = ReadPngPixels(bytes, [](png_uint_32 width, png_uint_32 height) {
    return uint64_t{width} * height <= kLargestPngPicturePixels;
  });
  picture.width_px = read.width;
  picture.height_px = read.height;
  if (read.size_refused) {
    picture.problem = "the image is " + std::to_string(read.width) + "x" +
                      std::to_string(read.height) + " pixels, too large to read";
    return picture;
  }
  if (!read.problem.empty()) {
    picture.problem = read.problem;
    return picture;
  }
  const int width = static_cast<int>(std::min<png_uint_32>(read.width, std::max(max_width_px, 0)));
  const int height =
      static_cast<int>(std::min<png_uint_32>(read.height, std::max(max_height_px, 0)));
  picture.image = BilevelImage(width, height);
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column)
      if (read.Dark(column, row)) picture.image.SetDark(column, row);
  picture.ok = true;
  return picture;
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

std::string PngEncoderProblem() {
  return TheLibpng() == nullptr ? kNoLibpng : "the PNG encoder failed";
}

std::string EncodeBilevelPng(const BilevelImage& image) {
  const Libpng* lib = TheLibpng();
  std::string out;
  if (lib == nullptr || !WriteBilevel(*lib, image, &out)) return {};
  return out;
}

}  // namespace pictures
