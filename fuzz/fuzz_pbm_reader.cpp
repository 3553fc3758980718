// Fuzzes kavconv's PBM reader: arbitrary bytes as a P1 or P4 file.
#include "converter/pbm_format.h"
#include "fuzz_converter_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckReader(data, size, converter::DecodePbm, converter::EncodePbm);
  return 0;
}
