// Fuzzes glyphin's whole run: the input is split into a command line, an icon file and a font
// (a PSF file named in GLYPHIN_FONT, or the font of a console stand-in). Whatever the bytes, the
// exit code is one of glyphin's, the messages carry no control byte but their own line ends and
// bells, a refused run leaves the font exactly as it was, and a load changes glyphs 220-227 only.
//
// Input layout: byte 0 picks the arguments (bits 0-1: none, the icon file, the icon file twice,
// a name taken from the input) and the generator (bit 2: console stand-in); bytes 1-2 give the
// icon file's length (little-endian, cut to what there is); then the icon file, the font.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "loader/glyphin.h"
#include "platform/console_fonts/psf_font.h"

namespace {

using fuzz::Check;
using fuzz::ReadFile;

// A console that holds its font in memory, as the Linux console does. What it held and what it
// was given stay in `state`, which outlives the generator that glyphin owns.
struct ConsoleState {
  bool made = false;
  bool readable = false;
  platform::Font font;
  std::optional<platform::Font> written;
};

class ConsoleStandIn final : public platform::CharacterGenerator {
 public:
  ConsoleStandIn(const std::string& font_bytes, ConsoleState& state) : state_(state) {
    platform::PsfParseResult parsed = platform::ParsePsfFont(font_bytes);
    state_.made = true;
    state_.readable = parsed.ok;
    if (parsed.ok) state_.font = std::move(parsed.font);
  }
  platform::FontResult ReadFont(platform::Font& font) override {
    if (!state_.readable) return {false, "the console gives no font"};
    font = state_.font;
    return {true, {}};
  }
  platform::FontResult WriteFont(const platform::Font& font) override {
    Check(font.data.size() == state_.font.data.size());
    state_.written = font;
    return {true, {}};
  }

 private:
  ConsoleState& state_;
};

// Only glyphs 220-227 of `after` may differ from `before`.
void CheckOnlyIconGlyphsChanged(std::string_view before, std::string_view after, size_t offset,
                                size_t glyph_bytes) {
  Check(before.size() == after.size());
  const size_t first = offset + 220 * glyph_bytes, end = first + 8 * glyph_bytes;
  Check(before.substr(0, first) == after.substr(0, first));
  Check(before.substr(end) == after.substr(end));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t choice = data[0];
  const size_t icon_size = std::min<size_t>(data[1] | data[2] << 8, size - 3);
  const std::string icon_bytes(reinterpret_cast<const char*>(data + 3), icon_size);
  const std::string font_bytes(reinterpret_cast<const char*>(data + 3 + icon_size),
                               size - 3 - icon_size);

  const std::string& dir = fuzz::ScratchDirectory();
  const std::string icon_path = dir + "/ICON.C", font_path = dir + "/font.psf";
  std::ofstream(icon_path, std::ios::binary | std::ios::trunc) << icon_bytes;
  std::ofstream(font_path, std::ios::binary | std::ios::trunc) << font_bytes;

  std::vector<std::string> arguments;
  switch (choice & 3) {
    case 1:
      arguments = {icon_path};
      break;
    case 2:
      arguments = {icon_path, icon_path};
      break;
    case 3:
      arguments = {dir + "/" + icon_bytes.substr(0, 40)};
      break;  // a name of any bytes
    default:
      break;
  }
  const bool console = (choice & 4) != 0;
  ConsoleState state;
  std::string out, err;
  const loader::ExitCode code = loader::RunGlyphin(
      arguments, console ? std::nullopt : std::optional<std::string>(font_path),
      [&] { return std::make_unique<ConsoleStandIn>(font_bytes, state); }, out, err);
  const int exit_code = static_cast<int>(code);
  Check(exit_code >= 0 && exit_code <= 4);
  Check((exit_code == 1) == (arguments.size() != 1));
  for (const char c : out + err) {
    Check(static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\a');
  }
  // The line on a load that read part of the icon, and only then.
  Check(err.empty() ||
        (exit_code == 0 && err.rfind("Only ", 0) == 0 && err.find('\n') == err.size() - 1));
  Check((exit_code == 0) == out.empty());

  if (console) {
    if (!state.written) {
      Check(exit_code != 0);
      return 0;
    }
    Check(exit_code == 0);
    const platform::Font& before = state.font;
    const platform::Font& after = *state.written;
    const auto raw = [](const platform::Font& f) {
      return std::string_view(reinterpret_cast<const char*>(f.data.data()), f.data.size());
    };
    CheckOnlyIconGlyphsChanged(raw(before), raw(after), 0, static_cast<size_t>(before.glyph_bytes));
    return 0;
  }
  const std::string font_after = ReadFile(font_path);
  if (exit_code != 0) {
    Check(font_after == font_bytes);
    return 0;
  }
  const platform::PsfParseResult parsed = platform::ParsePsfFont(font_bytes);
  Check(parsed.ok);
  CheckOnlyIconGlyphsChanged(font_bytes, font_after, parsed.glyph_offset,
                             static_cast<size_t>(parsed.font.glyph_bytes));
  return 0;
}
