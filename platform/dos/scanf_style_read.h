// Formatted reads in the manner of the C library's fscanf, over a DOS text-mode stream: the
// matcher that the icon file readers and the layout settings reader share. The standard
// formatted-input rules, leaving the stream where matching stopped:
//   white space in the format  matches any run of white space in the text, none included
//   %x                         skips white space, reads hexadecimal digits (0-9, a-f, A-F)
//   %d                         skips white space, reads an optionally signed decimal number
//   %%                         skips white space, then a literal "%"
//   any other character        must stand in the text exactly
// A number needs at least one digit; %x takes digits only (no sign, no "0x" prefix of its own).
// A directive that does not match stores nothing and pushes the offending character back, so
// the next read starts at it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/dos/dos_text_reader.h"

namespace platform {

struct ScanValue {
  uint32_t bits = 0;          // the number modulo 2^32: its low 16 bits are exact for any width
  int64_t value = 0;          // the signed value, saturated
  bool out_of_range = false;  // did not fit in 32 bits (signed for %d)
};

// Returns the number of conversions stored into `values` (in order), or -1 when the input ended
// before the first conversion, as scanf does.
int ScanFormatted(TextReader& in, std::string_view format, std::span<ScanValue> values);

}  // namespace platform
