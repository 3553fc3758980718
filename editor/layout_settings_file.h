// KAV's layout settings file "KAV.CFG" in the current directory: the ten panel positions, their
// defaults, the reading with partial fill, the one line written, and the file read once at
// start-up into the panels' position variables and written by Exit from the panels' corners.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

namespace editor {

inline constexpr const char* kLayoutSettingsFileName = "KAV.CFG";
// Ten numbers need a few dozen bytes; this leaves room for any honest white space and makes a
// huge file cost nothing at start-up.
inline constexpr size_t kLayoutSettingsReadLimit = 4096;

// GridPanel x y, PreviewPanel x y, FilePanel x y, ToolPanel x y, LogoPanel x y.
struct LayoutSettings {
  std::array<int16_t, 10> values = {105, 22, 15, 125, 280, 22, 280, 75, 5, 25};
};

// Replaces values from the start of `in` up to the first missing, malformed or out-of-range
// number; the rest keep what they held.
void ReadLayoutSettings(std::istream& in, LayoutSettings& settings);
// "%d %d %d %d %d %d %d %d %d %d" and CR LF.
std::string LayoutSettingsText(const LayoutSettings& settings);

// The ten position variables (GridX ... LogoY) to their defaults.
void SetDefaultPanelPositions();
// KAV.CFG, when it exists, into the position variables. A file that cannot be read, or a
// replace that fails, is told on standard error and changes nothing.
void ReadLayoutSettingsFile();
void WriteLayoutSettingsFile();

}  // namespace editor
