// The built-in text fonts' glyph data (generated; see builtin_text_fonts.h).
#include "platform/builtin_text_fonts.h"

namespace platform {

const uint8_t kBuiltinFont8x16[256 * 16] = {};
const uint8_t kBuiltinFont8x14[256 * 14] = {};
const uint8_t kBuiltinFont8x8[256 * 8] = {};

}  // namespace platform
