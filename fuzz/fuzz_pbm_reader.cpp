// Fuzzes kavconv's PBM reader: arbitrary bytes as a P1 or P4 file.
#include "fuzz_converter_readers.h"
#include "pictures/pbm_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckReader(data, size, pictures::DecodePbm, pictures::EncodePbm);
  return 0;
}
