// The text-mode reader over a stream, apart from the reader itself, so that a program that reads
// only bytes held in memory (glyphin) links none of the stream code.
#include <istream>

#include "platform/dos/dos_text_reader.h"

namespace platform {

TextReader::TextReader(std::istream& in) : refill_(&TextReader::RefillFromStream), stream_(&in) {}

// One byte at a time, as the stream gives it: the reader takes from the stream no more than it
// has looked at, so a pipe or a terminal is never waited on for bytes nobody needs.
bool TextReader::RefillFromStream(TextReader& reader) {
  const auto c = reader.stream_->get();
  if (c == std::istream::traits_type::eof()) return false;
  reader.stream_byte_ = static_cast<char>(c);
  reader.bytes_ = std::string_view(&reader.stream_byte_, 1);
  reader.at_ = 0;
  return true;
}

}  // namespace platform
