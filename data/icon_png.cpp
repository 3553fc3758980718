// Draws the application icon (a kav icon file) as a square PNG for the desktop's icon theme:
//   icon_png KAVICON.C SIZE OUT.png      SIZE a multiple of 32
// The 16x32 icon stands at whole-number scale in the middle of the square on white paper with a
// dark grey edge, black where a pixel is set; the bands left and right of it are transparent.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "icon/icon_bitmap.h"
#include "icon/icon_source_file.h"

namespace {

struct Rgba {
  png_byte r, g, b, a;
};

bool WritePng(const std::string& path, int size, const std::vector<Rgba>& pixels) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && setjmp(png_jmpbuf(png)) == 0;
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) {
      png_write_row(png, reinterpret_cast<png_const_bytep>(&pixels[static_cast<size_t>(y * size)]));
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: icon_png ICON.C SIZE OUT.png\n";
    return 1;
  }
  const int size = std::atoi(argv[2]);
  if (size < 32 || size % 32 != 0) {
    std::cerr << "icon_png: SIZE must be a multiple of 32\n";
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  icon::Icon picture;
  if (!in || !icon::ReadIconSource(in, picture)) {
    std::cerr << "icon_png: " << argv[1] << " is not an icon file\n";
    return 1;
  }

  const int scale = size / 32;
  const int left = 8 * scale;  // the icon's 16 columns fill the middle half
  const int edge = std::max(1, scale / 2);
  std::vector<Rgba> pixels(static_cast<size_t>(size * size), Rgba{0, 0, 0, 0});
  for (int y = 0; y < size; ++y) {
    for (int x = left - edge; x < left + 16 * scale + edge; ++x) {
      Rgba& p = pixels[static_cast<size_t>(y * size + x)];
      if (x < left || x >= left + 16 * scale) {
        p = {0x55, 0x55, 0x55, 0xff};
      } else {
        const bool set = icon::GetPixel(picture, static_cast<int16_t>((x - left) / scale),
                                        static_cast<int16_t>(y / scale)) != 0;
        p = set ? Rgba{0, 0, 0, 0xff} : Rgba{0xff, 0xff, 0xff, 0xff};
      }
    }
  }
  if (!WritePng(argv[3], size, pixels)) {
    std::cerr << "icon_png: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
