// Fuzzes kavconv's text picture reader: arbitrary bytes as 32 lines of 16 pixels.
#include "converter/text_format.h"
#include "fuzz_converter_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckReader(data, size, converter::DecodeText, converter::EncodeText);
  return 0;
}
