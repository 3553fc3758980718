// The contact sheet's layout: cells in rows of up to eight, each as wide as its icon or the
// longest name (names are cut to 32 characters), holding the icon centred at the top with a
// frame around it (a clear icon still shows where it is), and the name centred under it.
#include "converter/contact_sheet.h"

#include <algorithm>

#include "platform/dos/display_name.h"
#include "platform/pc/font_8x14.h"

namespace converter {

namespace {

constexpr int kMostColumns = 8;
constexpr int kLongestName = 32;
constexpr int kGlyphWidth = 8;
constexpr int kFrameGap = 2;  // the frame stands one clear pixel away from the icon
constexpr int kNameGap = 4;

std::string ShownName(const std::string& name) {
  return platform::DisplayName(name).substr(0, kLongestName);
}

void DrawGlyph(pictures::BilevelImage& image, int x, int y, unsigned char code) {
  for (int line = 0; line < platform::kFont8x14Height; ++line) {
    const uint8_t bits = platform::kFont8x14[code * platform::kFont8x14Height + line];
    for (int dot = 0; dot < kGlyphWidth; ++dot)
      if (bits & (0x80 >> dot)) image.SetDark(x + dot, y + line);
  }
}

void DrawFrame(pictures::BilevelImage& image, int x1, int y1, int x2, int y2) {
  for (int x = x1; x <= x2; ++x) {
    image.SetDark(x, y1);
    image.SetDark(x, y2);
  }
  for (int y = y1; y <= y2; ++y) {
    image.SetDark(x1, y);
    image.SetDark(x2, y);
  }
}

}  // namespace

SheetLayout LayOutSheet(const std::vector<SheetEntry>& entries, int scale) {
  SheetLayout layout;
  layout.scale = scale;
  size_t longest = 0;
  for (const SheetEntry& entry : entries) longest = std::max(longest, ShownName(entry.name).size());
  layout.columns = std::clamp(static_cast<int>(entries.size()), 1, kMostColumns);
  layout.cell_width_px = std::max(pictures::kIconWidth * scale + 2 * kFrameGap,
                                  static_cast<int>(longest) * kGlyphWidth);
  layout.cell_height_px =
      pictures::kIconHeight * scale + 2 * kFrameGap + kNameGap + platform::kFont8x14Height;
  layout.margin_px = 8 + kFrameGap;
  return layout;
}

int SheetLayout::IconX(int i) const {
  return CellX(i) + (cell_width_px - pictures::kIconWidth * scale) / 2;
}

int SheetLayout::IconY(int i) const {
  return CellY(i) + kFrameGap;
}

pictures::BilevelImage DrawSheet(const std::vector<SheetEntry>& entries, int scale) {
  const SheetLayout layout = LayOutSheet(entries, scale);
  const int count = static_cast<int>(entries.size());
  const int rows = std::max(1, (count + layout.columns - 1) / layout.columns);
  pictures::BilevelImage sheet(
      layout.margin_px + layout.columns * (layout.cell_width_px + layout.margin_px),
      layout.margin_px + rows * (layout.cell_height_px + layout.margin_px));
  for (int i = 0; i < count; ++i) {
    const int x = layout.IconX(i), y = layout.IconY(i);
    pictures::DrawScaledIcon(sheet, entries[static_cast<size_t>(i)].icon, x, y, scale);
    DrawFrame(sheet, x - kFrameGap, y - kFrameGap, x + pictures::kIconWidth * scale + kFrameGap - 1,
              y + pictures::kIconHeight * scale + kFrameGap - 1);

    const std::string name = ShownName(entries[static_cast<size_t>(i)].name);
    const int name_width = static_cast<int>(name.size()) * kGlyphWidth;
    const int name_x = layout.CellX(i) + (layout.cell_width_px - name_width) / 2;
    const int name_y = y + pictures::kIconHeight * scale + kFrameGap + kNameGap;
    for (size_t c = 0; c < name.size(); ++c)
      DrawGlyph(sheet, name_x + static_cast<int>(c) * kGlyphWidth, name_y,
                static_cast<unsigned char>(name[c]));
  }
  return sheet;
}

}  // namespace converter
