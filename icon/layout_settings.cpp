// The layout settings file "KAV.CFG": one line of ten decimal numbers, the panels' corners.
// Reading fills the values up to the first number that is missing, malformed or outside the
// 16-bit signed range; the rest keep what they held (the defaults at start-up).
#include "icon/layout_settings.h"

#include <cstdio>

#include "icon/formatted_read.h"
#include "icon/text_reader.h"

namespace icon {

void ReadLayoutSettings(std::istream& in, LayoutSettings& settings) {
  TextReader reader(in);
  ScanValue numbers[10];
  const int read = ScanFormatted(reader, "%d %d %d %d %d %d %d %d %d %d", numbers);
  for (int i = 0; i < read; ++i) {
    const int64_t value = numbers[i].value;
    if (value < INT16_MIN || value > INT16_MAX) return;
    settings.values[static_cast<size_t>(i)] = static_cast<int16_t>(value);
  }
}

std::string LayoutSettingsText(const LayoutSettings& settings) {
  std::string text;
  for (size_t i = 0; i < settings.values.size(); ++i) {
    if (i > 0) text += ' ';
    text += std::to_string(settings.values[i]);
  }
  return text + "\r\n";
}

}  // namespace icon
