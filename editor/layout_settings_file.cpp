// KAV's layout settings file "KAV.CFG": one line of ten decimal numbers, the panels' corners.
// Reading fills the values up to the first number that is missing, malformed or outside the
// 16-bit signed range; the rest keep what they held (the defaults at start-up).
#include "editor/layout_settings_file.h"

#include <cstdio>
#include <iostream>

#include "editor/editor_state.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_text_reader.h"
#include "platform/dos/scanf_style_read.h"
#include "toolkit/toolkit.h"

namespace editor {
namespace {

// The panels' position variables in the order of KAV.CFG.
std::array<int*, 10> LayoutPositions() {
  return {&GridX, &GridY, &PreviewX, &PreviewY, &FileX, &FileY, &ToolX, &ToolY, &LogoX, &LogoY};
}

}  // namespace

void ReadLayoutSettings(std::istream& in, LayoutSettings& settings) {
  platform::TextReader reader(in);
  platform::ScanValue numbers[10];
  const int read = platform::ScanFormatted(reader, "%d %d %d %d %d %d %d %d %d %d", numbers);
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

void SetDefaultPanelPositions() {
  const LayoutSettings defaults;
  const std::array<int*, 10> positions = LayoutPositions();
  for (size_t i = 0; i < positions.size(); ++i) *positions[i] = defaults.values[i];
}

void ReadLayoutSettingsFile() {
  if (!platform::FileExists(kLayoutSettingsFileName)) return;
  platform::OpenResult file =
      platform::OpenForReading(kLayoutSettingsFileName, kLayoutSettingsReadLimit);
  if (!file.stream) {
    std::cerr << "kav: " << kLayoutSettingsFileName << " cannot be read (" << file.error
              << "); the panels start at their default places\n";
    return;
  }
  const std::array<int*, 10> positions = LayoutPositions();
  LayoutSettings settings;
  for (size_t i = 0; i < positions.size(); ++i)
    settings.values[i] = static_cast<int16_t>(*positions[i]);
  ReadLayoutSettings(*file.stream, settings);
  // A negative corner would leave part of a panel, and of the grid's cells, out of reach for
  // good; such a panel starts at the screen's edge instead.
  for (size_t i = 0; i < positions.size(); ++i)
    *positions[i] = settings.values[i] < 0 ? 0 : settings.values[i];
}

void WriteLayoutSettingsFile() {
  const toolkit::Rect grid = toolkit::FrameRect(GridPanel);
  const toolkit::Rect preview = toolkit::FrameRect(PreviewPanel);
  const toolkit::Rect file = toolkit::FrameRect(FilePanel);
  const toolkit::Rect tool = toolkit::WindowRect(ToolPanel);
  const toolkit::Rect logo = toolkit::WindowRect(LogoPanel);
  LayoutSettings settings;
  settings.values = {static_cast<int16_t>(grid.x1),    static_cast<int16_t>(grid.y1),
                     static_cast<int16_t>(preview.x1), static_cast<int16_t>(preview.y1),
                     static_cast<int16_t>(file.x1),    static_cast<int16_t>(file.y1),
                     static_cast<int16_t>(tool.x1),    static_cast<int16_t>(tool.y1),
                     static_cast<int16_t>(logo.x1),    static_cast<int16_t>(logo.y1)};
  const platform::ReplaceResult written =
      platform::ReplaceFileAtomically(kLayoutSettingsFileName, LayoutSettingsText(settings));
  if (!written.ok)
    std::cerr << "kav: " << kLayoutSettingsFileName << " not written (" << written.error
              << "); the panel layout is not kept\n";
}

}  // namespace editor
