// Fuzzes kavconv's PNG reader (libpng underneath): arbitrary bytes as a PNG file.
#include "converter/png_format.h"
#include "fuzz_converter_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckReader(data, size, converter::DecodePng, [](const icon::Icon& icon) {
    return converter::EncodeBilevelPng(converter::ScaledIcon(icon, 1));
  });
  return 0;
}
