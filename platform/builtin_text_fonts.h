// The adapters' built-in text-mode character generators (code page 437 order, one byte per scan
// line, most significant bit leftmost), converted from the Terminus console font (see
// fonts/TERMINUS-LICENSE).
#pragma once

#include <cstdint>

namespace platform {

extern const uint8_t kBuiltinFont8x16[256 * 16];  // VGA and MCGA
extern const uint8_t kBuiltinFont8x14[256 * 14];  // EGA, MDA, Hercules
extern const uint8_t kBuiltinFont8x8[256 * 8];    // CGA

}  // namespace platform
