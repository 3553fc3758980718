// The emulated PC video adapter: adapter kinds, the display record, BIOS data bytes, the text
// screen with its character generator, the graphics plane (16 colours or two) and the shape of
// its pixels on the monitor.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/pc/damage_list.h"
#include "platform/pc/geometry.h"

namespace platform {

// Adapter kinds of the PC. VGA and EGA serve 16-colour graphics; CGA and MCGA 640x200 and
// Hercules 720x348 in two colours; MDA and None no graphics at all.
enum class AdapterKind : uint8_t { None, Mda, Cga, Ega, Mcga, Vga, Hercules };

// Display type codes as they stand in byte 1 (primary) and byte 3 (secondary) of DetectVideo.
enum DisplayType : uint8_t {
  kNoDisplay = 0,
  kMonochromeDisplay = 1,
  kCgaColourDisplay = 2,
  kEgaColourDisplay = 3,
  kPs2MonochromeDisplay = 4,
  kPs2AnalogueColourDisplay = 5,
};

enum class VideoMode { Text, Graphics };

// How a mode's pixel is shown: `x` window pixels wide and `y` tall for each unit of scale, so that
// the picture keeps the shape a 4:3 monitor gives it. 1 by 1 where the pixels are close enough to
// square; 640x200 doubles its rows, 720x348 (and the 720x350 text) shows each pixel 2 by 3.
struct PixelAspect {
  int x = 1, y = 1;
  bool operator==(const PixelAspect&) const = default;
};

// How a user font is loaded: AX = 1110h reprograms the character height, AX = 1100h keeps it.
enum class FontLoad { ReprogramHeight, KeepHeight };

class VideoAdapter {
 public:
  static constexpr int kTextColumns = 80;
  static constexpr int kMaxGlyphHeight = 32;
  static constexpr uint16_t kBiosRowsMinusOne = 0x84;  // 0040:0084
  static constexpr uint16_t kBiosCharHeight = 0x85;    // 0040:0085

  explicit VideoAdapter(AdapterKind kind);
  // VGA unless KAV_VIDEO says otherwise ("ega", "vga", "cga", "mcga", "hercules", "mda", "none",
  // in any letter case); any other value is named on standard error and gives VGA.
  static AdapterKind KindFromEnvironment();

  AdapterKind kind() const;
  // 4 bytes: primary adapter, primary display type, secondary adapter, secondary display type.
  std::array<uint8_t, 4> DetectVideo() const;
  uint8_t display_type() const;

  // Graphics: 640x480 or 640x350 in 16 colours on VGA and EGA, 640x200 in two on CGA and MCGA,
  // 720x348 in two on Hercules; 0x0 and no colours on MDA and None.
  bool ServesGraphics() const;
  int graphics_width() const;
  int graphics_height() const;
  int graphics_colours() const;  // 16, 2, or 0
  // The shape of the visible mode's pixels (text or graphics).
  PixelAspect pixel_aspect() const;

  VideoMode mode() const;
  // Entering graphics clears the plane to 0; entering text restores the adapter's built-in font,
  // its height and the BIOS bytes, as a mode set does, and clears the text screen.
  void SetMode(VideoMode mode);

  // The graphics plane, one byte per pixel, row by row: a palette index 0-15, or in two-colour
  // modes 0 (dark) or 1 (lit). Writers call MarkChanged.
  uint8_t* pixels();
  const uint8_t* pixels() const;
  void MarkChanged(const Rect& rect);

  // Text side.
  int text_scan_lines() const;  // 400 on VGA, 350 on EGA
  int cell_width_px() const;    // 9 on VGA (line-graphics rule for 192-223), 8 on EGA
  int char_height() const;      // scan lines per character, as the controller is programmed
  int text_rows() const;        // text_scan_lines / char_height
  uint8_t ReadBiosByte(uint16_t offset) const;  // offsets into segment 0040h
  void WriteBiosByte(uint16_t offset, uint8_t value);
  // Loads `count` glyphs of `bytes_per_glyph` scan lines starting at `first_code` into block 0.
  void LoadUserFont(const uint8_t* table, int bytes_per_glyph, int count, int first_code,
                    FontLoad load);
  const uint8_t* glyph(int code) const;           // kMaxGlyphHeight bytes, top scan line first
  void ClearTextScreen();                         // attribute 07h, cursor to the top-left corner
  void WriteConsole(std::string_view text);       // direct console output: CR, LF, scrolling
  uint16_t text_cell(int column, int row) const;  // character | attribute << 8
  int cursor_column() const;
  int cursor_row() const;

  // What a monitor would show now, as 0xRRGGBB pixels: the graphics plane, or the text screen
  // drawn from the character generator (720x400 on VGA, 640x350 on EGA).
  int visible_width() const;
  int visible_height() const;
  void RenderVisible(std::vector<uint32_t>& rgb) const;
  // Draws only `rect` (visible pixels, clamped to the screen) into a buffer of visible_width()
  // by visible_height() pixels whose rows are stride_px apart: the hosts convert what changed.
  void RenderRect(const Rect& rect, uint32_t* out, int stride_px) const;
  // Draws `rect` (visible pixels) enlarged in one pass, each pixel a block scale_x wide and
  // scale_y tall: out receives the rect's top-left block, its rows stride_px apart, and every
  // pixel has `extra_bits` set (a window surface's opaque alpha). What a window host scales
  // straight into its surface.
  void RenderScaled(const Rect& rect, int scale_x, int scale_y, uint32_t* out, int stride_px,
                    uint32_t extra_bits = 0) const;
  // Changes since the last call, in visible pixels, as a short list of rectangles (changes far
  // apart stay apart); a mode change or a font load marks all.
  DamageList TakeChanges();
  uint64_t change_count() const;  // grows with every change; hosts present when it moved

  // The text screen's colours: attribute for WriteConsole and ClearTextScreen (07h at a mode set).
  uint8_t text_attribute() const { return text_attribute_; }
  void set_text_attribute(uint8_t attribute) { text_attribute_ = attribute; }

 private:
  struct KindInfo;
  const KindInfo& info() const;
  int console_rows() const;
  void MarkAllChanged();
  void MarkCells(int column1, int row1, int column2, int row2);
  void ResetTextSide();
  void RenderText(const Rect& rect, int scale_x, int scale_y, uint32_t* out, int stride_px,
                  const std::array<uint32_t, 16>& colours) const;

  AdapterKind kind_;
  VideoMode mode_ = VideoMode::Text;
  std::vector<uint8_t> plane_;
  std::array<uint8_t, 256> bios_{};
  std::vector<uint8_t> font_;    // 256 glyphs of kMaxGlyphHeight scan lines
  std::vector<uint16_t> cells_;  // text screen, 80 cells a row, as many rows as 1-line glyphs give
  int char_height_ = 16;
  int cursor_column_ = 0, cursor_row_ = 0;
  uint8_t text_attribute_ = 0x07;
  DamageList changes_;
  uint64_t change_count_ = 0;
};

}  // namespace platform
