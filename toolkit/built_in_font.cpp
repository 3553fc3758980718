// The toolkit's built-in 8x14 bitmap font: the platform's 8x14 text font, the one the EGA shows
// in text mode, so menus and dialogs use the same glyphs as the adapter.
#include "platform/pc/font_8x14.h"
#include "toolkit/toolkit.h"

namespace toolkit {

const BitmapFont& BuiltInFont14() {
  static const BitmapFont font{8, platform::kFont8x14Height, platform::kFont8x14.data()};
  return font;
}

}  // namespace toolkit
