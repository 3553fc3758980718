// The toolkit's built-in font: the adapter's own 8x14 text font, so menus and dialogs show the
// glyphs the EGA shows in text mode.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/pc/video_adapter.h"
#include "toolkit/toolkit.h"

namespace {

TEST(BuiltInFont14, IsTheEgaTextFont) {
  const toolkit::BitmapFont& font = toolkit::BuiltInFont14();
  EXPECT_EQ(font.width_px, 8);
  EXPECT_EQ(font.height_px, 14);
  const platform::VideoAdapter ega(platform::AdapterKind::Ega);
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<uint8_t>(code);
    EXPECT_EQ(std::memcmp(font.Glyph(c), ega.glyph(c), 14), 0) << code;
  }
}

}  // namespace
