// Fuzzes the layout settings reader with arbitrary bytes: no crash or sanitizer report, and
// whatever it took is written and read back as the same ten values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "editor/layout_settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  editor::LayoutSettings settings;
  editor::ReadLayoutSettings(in, settings);

  std::istringstream written(editor::LayoutSettingsText(settings));
  editor::LayoutSettings again;
  again.values.fill(0);
  editor::ReadLayoutSettings(written, again);
  if (again.values != settings.values) std::abort();
  return 0;
}
