// Fuzzes kavconv's X bitmap reader: arbitrary bytes as an XBM file.
#include "converter/xbm_format.h"
#include "fuzz_converter_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckReader(data, size, converter::DecodeXbm,
                    [](const icon::Icon& icon) { return converter::EncodeXbm(icon, "fuzz"); });
  return 0;
}
