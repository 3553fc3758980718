// Fuzzes kavconv's X bitmap reader: arbitrary bytes as an XBM file.
#include "fuzz_converter_readers.h"
#include "pictures/xbm_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckReader(data, size, pictures::DecodeXbm,
                    [](const icon::Icon& icon) { return pictures::EncodeXbm(icon, "fuzz"); });
  return 0;
}
