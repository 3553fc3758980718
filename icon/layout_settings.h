// The layout settings file "KAV.CFG": the ten panel positions, their defaults, reading with
// partial fill and writing one line.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>

namespace icon {

inline constexpr const char* kLayoutSettingsFileName = "KAV.CFG";

// GridPanel x y, PreviewPanel x y, FilePanel x y, ToolPanel x y, LogoPanel x y.
struct LayoutSettings {
  std::array<int16_t, 10> values = {105, 22, 15, 125, 280, 22, 280, 75, 5, 25};
};

// Replaces values from the start of `in` up to the first missing, malformed or out-of-range
// number; the rest keep what they held.
void ReadLayoutSettings(std::istream& in, LayoutSettings& settings);
// "%d %d %d %d %d %d %d %d %d %d" and CR LF.
std::string LayoutSettingsText(const LayoutSettings& settings);

}  // namespace icon
