// File names on a terminal: control bytes escaped as ls -b writes them.
#include "platform/dos/terminal_name.h"

#include <cstddef>

namespace platform {

namespace {

// The length of the UTF-8 sequence at text[at] and the character it encodes; 0 when the bytes
// there are no valid sequence.
size_t Utf8Sequence(std::string_view text, size_t at, char32_t& character) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  // Leads c0 and c1 could only begin overlong forms and f5 upwards would pass 0x10ffff, so these
  // get length 0, as do stray continuation bytes.
  const size_t length = lead >= 0xf0 && lead <= 0xf4   ? 4
                        : lead >= 0xe0 && lead <= 0xef ? 3
                        : lead >= 0xc2 && lead <= 0xdf ? 2
                                                       : 0;
  if (length == 0 || at + length > text.size()) return 0;
  // Keeps the lead's payload bits: the mask is 0x1f for two bytes, 0x0f for three, 0x07 for four.
  character = lead & (0x7f >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) return 0;
    character = character << 6 | (byte(at + i) & 0x3f);
  }
  // Rejects overlong forms, such as e0 80 80 for zero, and surrogates.
  const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (character < smallest || character > 0x10ffff || (character >= 0xd800 && character <= 0xdfff))
    return 0;
  return length;
}

}  // namespace

std::string ForTerminal(std::string_view name) {
  std::string shown;
  // Three octal digits, always padded: 0x1b gives 0, 3, 3, hence \033.
  const auto escape = [&shown](unsigned char c) {
    shown += '\\';
    shown += static_cast<char>('0' + (c >> 6));
    shown += static_cast<char>('0' + (c >> 3 & 7));
    shown += static_cast<char>('0' + (c & 7));
  };
  for (size_t at = 0; at < name.size();) {
    const auto c = static_cast<unsigned char>(name[at]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7f)
        escape(c);
      else
        shown += static_cast<char>(c);
      ++at;
      continue;
    }
    char32_t character = 0;
    const size_t length = Utf8Sequence(name, at, character);
    // Only one byte is consumed here, so a valid character right after a broken sequence is still
    // recognised. Lone bytes 80-9f are C1 controls in 8-bit sets; higher ones pass unchanged.
    if (length == 0) {
      if (c < 0xa0)
        escape(c);
      else
        shown += static_cast<char>(c);
      ++at;
    } else if (character < 0xa0) {
      // A C1 control in UTF-8 has each byte escaped: c2 9b becomes \302\233.
      for (size_t i = 0; i < length; ++i) escape(static_cast<unsigned char>(name[at + i]));
      at += length;
    } else {
      shown.append(name.substr(at, length));
      at += length;
    }
  }
  return shown;
}

}  // namespace platform
