// The emulated PC video adapter: what each adapter kind is, its BIOS data bytes, the text screen
// drawn from the character generator, the 16-colour graphics plane and the change tracking that
// lets the hosts convert and show only what changed.
#include "platform/pc/video_adapter.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/pc/builtin_text_fonts.h"

namespace platform {

namespace {

struct Rgb {
  uint8_t r, g, b;
};
// The standard 16-colour EGA/VGA palette, index 0 black (colours::kBlack) to 15 white.
constexpr std::array<Rgb, 16> kPaletteLevels = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

constexpr uint16_t kBiosVideoMode = 0x49;
constexpr uint16_t kBiosColumns = 0x4A;

// The palette as the hosts' 0xRRGGBB pixels.
constexpr std::array<uint32_t, 16> MakePaletteTable() {
  std::array<uint32_t, 16> table{};
  for (size_t i = 0; i < 16; ++i) {
    const Rgb& c = kPaletteLevels[i];
    table[i] = static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
  }
  return table;
}
constexpr std::array<uint32_t, 16> kPaletteRgb = MakePaletteTable();

Rect Clamp(const Rect& r, int width, int height) {
  const Rect c = Intersect(r, ScreenRect(width, height));
  return c.Empty() ? kEmptyRect : c;
}

}  // namespace

// What sets the kinds apart. Adapter codes are those of the usual video identification routine
// (0 none, 1 MDA, 2 CGA, 3 EGA, 4 MCGA, 5 VGA, 80h Hercules).
struct VideoAdapter::KindInfo {
  uint8_t adapter_code;
  uint8_t display_type;
  int graphics_width, graphics_height;  // 0 when not served
  int graphics_colours;                 // 16 or 2
  PixelAspect graphics_aspect;
  int scan_lines;  // text mode
  int cell_width_px;
  int char_height;
  PixelAspect text_aspect;
  const uint8_t* font;
  uint8_t text_mode, graphics_mode;  // BIOS mode numbers
};

const VideoAdapter::KindInfo& VideoAdapter::info() const {
  using K = KindInfo;
  // A 4:3 monitor shows 640x200 pixels 2.4 times as tall as wide and 720x348 (or 350) ones about
  // 1.5 times: those get whole-number shapes; the 350- and 400-line modes count as square.
  constexpr PixelAspect kSquare{1, 1}, kDoubleRows{1, 2}, kTwoByThree{2, 3};
  static const K none{0, kNoDisplay, 0, 0, 0, kSquare, 400, 9, 16, kSquare, kBuiltinFont8x16, 3, 3};
  static const K mda{1,           kMonochromeDisplay, 0, 0, 0, kSquare, 350, 9, 14,
                     kTwoByThree, kBuiltinFont8x14,   7, 7};
  // The MCGA's own 640x480 two-colour mode is not the one a program for CGA-class screens opens.
  static const K cga{2,           kCgaColourDisplay, 640, 200, 2, kDoubleRows, 200, 8, 8,
                     kDoubleRows, kBuiltinFont8x8,   3,   6};
  static const K ega{3,       kEgaColourDisplay, 640, 350, 16, kSquare, 350, 8, 14,
                     kSquare, kBuiltinFont8x14,  3,   0x10};
  static const K mcga{4,       kPs2AnalogueColourDisplay, 640, 200, 2, kDoubleRows, 400, 8, 16,
                      kSquare, kBuiltinFont8x16,          3,   6};
  static const K vga{5,       kPs2AnalogueColourDisplay, 640, 480, 16, kSquare, 400, 9, 16,
                     kSquare, kBuiltinFont8x16,          3,   0x12};
  // Hercules graphics has no BIOS mode: the mode byte stays at the text mode's 7.
  static const K hercules{0x80,        kMonochromeDisplay, 720, 348, 2, kTwoByThree, 350, 9, 14,
                          kTwoByThree, kBuiltinFont8x14,   7,   7};
  switch (kind_) {
    case AdapterKind::None:
      return none;
    case AdapterKind::Mda:
      return mda;
    case AdapterKind::Cga:
      return cga;
    case AdapterKind::Ega:
      return ega;
    case AdapterKind::Mcga:
      return mcga;
    case AdapterKind::Vga:
      return vga;
    case AdapterKind::Hercules:
      return hercules;
  }
  return vga;
}

VideoAdapter::VideoAdapter(AdapterKind kind) : kind_(kind), font_(256 * kMaxGlyphHeight, 0) {
  const KindInfo& k = info();
  plane_.assign(static_cast<size_t>(k.graphics_width) * static_cast<size_t>(k.graphics_height), 0);
  cells_.assign(static_cast<size_t>(kTextColumns) * static_cast<size_t>(k.scan_lines), 0x0720);
  ResetTextSide();
}

AdapterKind VideoAdapter::KindFromEnvironment() {
  const char* value = std::getenv("KAV_VIDEO");
  if (value == nullptr) return AdapterKind::Vga;
  std::string name(value);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name == "ega") return AdapterKind::Ega;
  if (name == "cga") return AdapterKind::Cga;
  if (name == "mcga") return AdapterKind::Mcga;
  if (name == "hercules") return AdapterKind::Hercules;
  if (name == "mda") return AdapterKind::Mda;
  if (name == "none") return AdapterKind::None;
  if (!name.empty() && name != "vga") {
    std::fprintf(stderr,
                 "kav: KAV_VIDEO=%s is not an adapter kind (vga, ega, cga, mcga, hercules, mda, "
                 "none); using VGA\n",
                 value);
  }
  return AdapterKind::Vga;
}

AdapterKind VideoAdapter::kind() const {
  return kind_;
}

std::array<uint8_t, 4> VideoAdapter::DetectVideo() const {
  const KindInfo& k = info();
  return {k.adapter_code, k.display_type, 0, kNoDisplay};
}

uint8_t VideoAdapter::display_type() const {
  return info().display_type;
}

bool VideoAdapter::ServesGraphics() const {
  return info().graphics_width > 0;
}
int VideoAdapter::graphics_colours() const {
  return info().graphics_colours;
}
PixelAspect VideoAdapter::pixel_aspect() const {
  return mode_ == VideoMode::Graphics ? info().graphics_aspect : info().text_aspect;
}
int VideoAdapter::graphics_width() const {
  return info().graphics_width;
}
int VideoAdapter::graphics_height() const {
  return info().graphics_height;
}

VideoMode VideoAdapter::mode() const {
  return mode_;
}

void VideoAdapter::SetMode(VideoMode mode) {
  if (mode == VideoMode::Graphics) {
    // A BIOS ignores a mode its adapter cannot show; so does this one.
    if (!ServesGraphics()) return;
    mode_ = VideoMode::Graphics;
    std::fill(plane_.begin(), plane_.end(), uint8_t{0});
    bios_[kBiosVideoMode] = info().graphics_mode;
  } else {
    mode_ = VideoMode::Text;
    ResetTextSide();
  }
  MarkAllChanged();
}

void VideoAdapter::ResetTextSide() {
  const KindInfo& k = info();
  std::fill(font_.begin(), font_.end(), uint8_t{0});
  for (int code = 0; code < 256; ++code) {
    std::memcpy(&font_[static_cast<size_t>(code) * kMaxGlyphHeight],
                k.font + static_cast<size_t>(code) * static_cast<size_t>(k.char_height),
                static_cast<size_t>(k.char_height));
  }
  char_height_ = k.char_height;
  bios_[kBiosVideoMode] = k.text_mode;
  bios_[kBiosColumns] = kTextColumns;
  bios_[kBiosCharHeight] = static_cast<uint8_t>(char_height_);
  bios_[kBiosRowsMinusOne] = static_cast<uint8_t>(k.scan_lines / char_height_ - 1);
  text_attribute_ = 0x07;
  ClearTextScreen();
}

uint8_t* VideoAdapter::pixels() {
  return plane_.data();
}
const uint8_t* VideoAdapter::pixels() const {
  return plane_.data();
}

void VideoAdapter::MarkChanged(const Rect& rect) {
  if (mode_ != VideoMode::Graphics) return;
  Rect clamped = Clamp(rect, graphics_width(), graphics_height());
  if (clamped.Empty()) return;
  changes_.Add(clamped);
  ++change_count_;
}

void VideoAdapter::MarkAllChanged() {
  changes_.Clear();
  changes_.Add(ScreenRect(visible_width(), visible_height()));
  ++change_count_;
}

void VideoAdapter::MarkCells(int column1, int row1, int column2, int row2) {
  if (mode_ != VideoMode::Text) return;
  const int cw = cell_width_px();
  Rect r{column1 * cw, row1 * char_height_, (column2 + 1) * cw - 1, (row2 + 1) * char_height_ - 1};
  // Rows past the visible ones change memory only.
  r = Clamp(r, visible_width(), text_rows() * char_height_);
  if (r.Empty()) return;
  changes_.Add(r);
  ++change_count_;
}

int VideoAdapter::text_scan_lines() const {
  return info().scan_lines;
}
int VideoAdapter::cell_width_px() const {
  return info().cell_width_px;
}
int VideoAdapter::char_height() const {
  return char_height_;
}
int VideoAdapter::text_rows() const {
  return text_scan_lines() / char_height_;
}

uint8_t VideoAdapter::ReadBiosByte(uint16_t offset) const {
  return offset < bios_.size() ? bios_[offset] : 0;
}

void VideoAdapter::WriteBiosByte(uint16_t offset, uint8_t value) {
  if (offset < bios_.size()) bios_[offset] = value;
}

void VideoAdapter::LoadUserFont(const uint8_t* table, int bytes_per_glyph, int count,
                                int first_code, FontLoad load) {
  if (table == nullptr || bytes_per_glyph < 1 || bytes_per_glyph > kMaxGlyphHeight) return;
  if (first_code < 0 || first_code > 255 || count <= 0) return;
  count = std::min(count, 256 - first_code);
  for (int k = 0; k < count; ++k) {
    uint8_t* g = &font_[static_cast<size_t>(first_code + k) * kMaxGlyphHeight];
    std::memset(g, 0, kMaxGlyphHeight);
    std::memcpy(g, table + static_cast<size_t>(k) * static_cast<size_t>(bytes_per_glyph),
                static_cast<size_t>(bytes_per_glyph));
  }
  if (load == FontLoad::ReprogramHeight) {
    // As the BIOS does for AX = 1110h: the controller gets the new height and the rows byte
    // is worked out again from the scan lines.
    char_height_ = bytes_per_glyph;
    bios_[kBiosCharHeight] = static_cast<uint8_t>(char_height_);
    bios_[kBiosRowsMinusOne] = static_cast<uint8_t>(std::max(text_rows() - 1, 0));
  }
  if (mode_ == VideoMode::Text) MarkAllChanged();
}

const uint8_t* VideoAdapter::glyph(int code) const {
  return &font_[static_cast<size_t>(code & 255) * kMaxGlyphHeight];
}

void VideoAdapter::ClearTextScreen() {
  const uint16_t blank = static_cast<uint16_t>(' ' | text_attribute_ << 8);
  std::fill(cells_.begin(), cells_.end(), blank);
  cursor_column_ = 0;
  cursor_row_ = 0;
  if (mode_ == VideoMode::Text) MarkAllChanged();
}

// The console's idea of the screen height is the BIOS rows byte, as DOS's output through the
// video BIOS has it; the text memory bounds it.
int VideoAdapter::console_rows() const {
  const int capacity = static_cast<int>(cells_.size()) / kTextColumns;
  return std::clamp(bios_[kBiosRowsMinusOne] + 1, 1, capacity);
}

void VideoAdapter::WriteConsole(std::string_view text) {
  const int rows = console_rows();
  cursor_row_ = std::min(cursor_row_, rows - 1);
  auto next_line = [&] {
    if (++cursor_row_ < rows) return;
    cursor_row_ = rows - 1;
    auto first = cells_.begin();
    std::copy(first + kTextColumns, first + rows * kTextColumns, first);
    std::fill(first + (rows - 1) * kTextColumns, first + rows * kTextColumns,
              static_cast<uint16_t>(' ' | text_attribute_ << 8));
    MarkCells(0, 0, kTextColumns - 1, rows - 1);
  };
  for (char c : text) {
    switch (c) {
      case '\r':
        cursor_column_ = 0;
        break;
      case '\n':
        next_line();
        break;
      case '\b':
        if (cursor_column_ > 0) --cursor_column_;
        break;
      case '\a':
        break;
      default: {
        const size_t at = static_cast<size_t>(cursor_row_ * kTextColumns + cursor_column_);
        cells_[at] = static_cast<uint16_t>(static_cast<uint8_t>(c) | text_attribute_ << 8);
        MarkCells(cursor_column_, cursor_row_, cursor_column_, cursor_row_);
        if (++cursor_column_ == kTextColumns) {
          cursor_column_ = 0;
          next_line();
        }
      }
    }
  }
}

uint16_t VideoAdapter::text_cell(int column, int row) const {
  if (column < 0 || column >= kTextColumns || row < 0) return 0;
  const size_t at = static_cast<size_t>(row) * kTextColumns + static_cast<size_t>(column);
  return at < cells_.size() ? cells_[at] : 0;
}

int VideoAdapter::cursor_column() const {
  return cursor_column_;
}
int VideoAdapter::cursor_row() const {
  return cursor_row_;
}

int VideoAdapter::visible_width() const {
  return mode_ == VideoMode::Graphics ? graphics_width() : kTextColumns * cell_width_px();
}

int VideoAdapter::visible_height() const {
  return mode_ == VideoMode::Graphics ? graphics_height() : text_scan_lines();
}

void VideoAdapter::RenderVisible(std::vector<uint32_t>& rgb) const {
  const int w = visible_width(), h = visible_height();
  rgb.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  RenderRect(ScreenRect(w, h), rgb.data(), w);
}

void VideoAdapter::RenderRect(const Rect& rect, uint32_t* out, int stride_px) const {
  const Rect r = Clamp(rect, visible_width(), visible_height());
  if (r.Empty()) return;
  RenderScaled(r, 1, 1, out + static_cast<std::ptrdiff_t>(r.y1) * stride_px + r.x1, stride_px);
}

namespace {

// One visible row's pixels enlarged: each colour `scale` times.
template <int kScale>
uint32_t* PutScaled(uint32_t* o, uint32_t colour) {
  for (int s = 0; s < kScale; ++s) *o++ = colour;
  return o;
}
uint32_t* PutScaled(uint32_t* o, uint32_t colour, int scale) {
  switch (scale) {
    case 1:
      return PutScaled<1>(o, colour);
    case 2:
      return PutScaled<2>(o, colour);
    case 3:
      return PutScaled<3>(o, colour);
    default:
      for (int s = 0; s < scale; ++s) *o++ = colour;
      return o;
  }
}

// The rest of a block row: the first scaled line repeated below it.
void RepeatLine(uint32_t* line, int scale_y, int stride_px, int width_px) {
  for (int k = 1; k < scale_y; ++k) {
    std::memcpy(line + static_cast<std::ptrdiff_t>(k) * stride_px, line,
                static_cast<size_t>(width_px) * sizeof(uint32_t));
  }
}

}  // namespace

void VideoAdapter::RenderScaled(const Rect& rect, int scale_x, int scale_y, uint32_t* out,
                                int stride_px, uint32_t extra_bits) const {
  const Rect r = Clamp(rect, visible_width(), visible_height());
  if (r.Empty() || scale_x < 1 || scale_y < 1) return;
  // Two colours: a lit pixel shows white, as CGA's foreground and a paper-white monitor do.
  const bool two_colours = mode_ == VideoMode::Graphics && graphics_colours() == 2;
  std::array<uint32_t, 16> colours;
  for (size_t i = 0; i < colours.size(); ++i) {
    colours[i] = (two_colours ? ((i & 1) ? 0xFFFFFFu : 0u) : kPaletteRgb[i]) | extra_bits;
  }
  // A clamped rect starts where the caller's did, or further in.
  out += static_cast<std::ptrdiff_t>(r.y1 - rect.y1) * scale_y * stride_px +
         (r.x1 - rect.x1) * scale_x;
  const int out_w = r.width() * scale_x;
  if (mode_ == VideoMode::Text) {
    RenderText(r, scale_x, scale_y, out, stride_px, colours);
    return;
  }
  const int w = graphics_width();
  for (int y = r.y1; y <= r.y2; ++y) {
    const uint8_t* src = &plane_[static_cast<size_t>(y) * static_cast<size_t>(w)];
    uint32_t* line = out + static_cast<std::ptrdiff_t>(y - r.y1) * scale_y * stride_px;
    uint32_t* o = line;
    if (scale_x == 1) {
      for (int x = r.x1; x <= r.x2; ++x) *o++ = colours[src[x] & 15];
    } else if (scale_x == 2) {
      for (int x = r.x1; x <= r.x2; ++x) o = PutScaled<2>(o, colours[src[x] & 15]);
    } else {
      for (int x = r.x1; x <= r.x2; ++x) o = PutScaled(o, colours[src[x] & 15], scale_x);
    }
    RepeatLine(line, scale_y, stride_px, out_w);
  }
}

// Text mode as the attribute controller shows it: foreground in the low nibble, background in
// bits 4-6 (bit 7 blinks on real hardware; here it is shown steady). On 9-dot adapters the ninth
// column is background, except for the line-graphics codes C0h-DFh, which repeat their eighth
// column so that box lines join.
void VideoAdapter::RenderText(const Rect& r, int scale_x, int scale_y, uint32_t* out, int stride_px,
                              const std::array<uint32_t, 16>& colours) const {
  const int cw = cell_width_px();
  const int rows = text_rows();
  const int out_w = r.width() * scale_x;
  for (int y = r.y1; y <= r.y2; ++y) {
    uint32_t* line = out + static_cast<std::ptrdiff_t>(y - r.y1) * scale_y * stride_px;
    uint32_t* o = line;
    const int row = y / char_height_;
    const int text_line = y % char_height_;
    if (row >= rows) {
      std::fill(line, line + out_w, colours[0]);
      RepeatLine(line, scale_y, stride_px, out_w);
      continue;
    }
    for (int x = r.x1; x <= r.x2;) {
      const int column = x / cw;
      const uint16_t cell = cells_[static_cast<size_t>(row * kTextColumns + column)];
      const uint8_t code = static_cast<uint8_t>(cell & 0xFF);
      const uint8_t attribute = static_cast<uint8_t>(cell >> 8);
      const uint32_t fg = colours[attribute & 15];
      const uint32_t bg = colours[(attribute >> 4) & 7];
      const uint8_t bits =
          font_[static_cast<size_t>(code) * kMaxGlyphHeight + static_cast<size_t>(text_line)];
      const bool ninth = (bits & 1) && code >= 0xC0 && code <= 0xDF;
      const int cell_end = std::min((column + 1) * cw - 1, r.x2);
      for (; x <= cell_end; ++x) {
        const int dot = x - column * cw;
        const bool on = dot < 8 ? (bits & (0x80 >> dot)) != 0 : ninth;
        o = PutScaled(o, on ? fg : bg, scale_x);
      }
    }
    RepeatLine(line, scale_y, stride_px, out_w);
  }
}

DamageList VideoAdapter::TakeChanges() {
  DamageList taken = changes_;
  changes_.Clear();
  return taken;
}

uint64_t VideoAdapter::change_count() const {
  return change_count_;
}

}  // namespace platform
