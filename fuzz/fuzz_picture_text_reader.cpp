// Fuzzes kavconv's text picture reader: arbitrary bytes as 32 lines of 16 pixels.
#include "fuzz_converter_readers.h"
#include "pictures/text_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckReader(data, size, pictures::DecodeText, pictures::EncodeText);
  return 0;
}
