// The adapters' built-in text-mode character generators (code page 437 order, one byte per scan
// line, most significant bit leftmost), converted from the Terminus console fonts (see
// fonts/TERMINUS-LICENSE). The 8x14 one is platform/font_8x14.h.
#pragma once

#include <cstdint>

#include "platform/pc/font_8x14.h"

namespace platform {

extern const uint8_t kBuiltinFont8x16[256 * 16];                      // VGA and MCGA
inline constexpr const uint8_t* kBuiltinFont8x14 = kFont8x14.data();  // EGA, MDA, Hercules
extern const uint8_t kBuiltinFont8x8[256 * 8];                        // CGA

}  // namespace platform
