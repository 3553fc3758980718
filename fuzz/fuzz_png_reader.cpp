// Fuzzes kavconv's PNG reader (libpng underneath): arbitrary bytes as a PNG file.
#include "fuzz_converter_readers.h"
#include "pictures/png_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckReader(data, size, pictures::DecodePng, [](const icon::Icon& icon) {
    return pictures::EncodeBilevelPng(pictures::ScaledIcon(icon, 1));
  });
  return 0;
}
