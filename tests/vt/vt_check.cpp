// The checking program of the emulated-VT test, run inside the test machine next to glyphin:
//   vt_check make-icon FILE        writes the test icon as an icon source file
//   vt_check save TTY FILE         keeps the console's current font and Unicode map in FILE
//   vt_check loaded TTY FILE       the font now holds the test icon in glyphs 220-227, every other
//                                  glyph and the Unicode map as in FILE
//   vt_check unchanged TTY FILE    the font and the Unicode map are exactly as in FILE
//   vt_check screen VCSA           the top left of the screen shows codes 220-227 as the 2x4 block
//   vt_check set-font TTY W H      loads a font of 512 glyphs W pixels wide and H high, a distinct
//                                  pattern in every glyph (for consoles that take wide fonts)
// The expected glyphs are worked out here from the placement rule, independently of glyphin.
// Exit code 0 when the check holds; otherwise it says why on standard error.
#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr unsigned kLinesPerGlyph = 32;

// A distinct value in every row of both halves, none of them equal to another.
uint8_t LeftRow(int r) {
  return static_cast<uint8_t>(8 * r + 3);
}
uint8_t RightRow(int r) {
  return static_cast<uint8_t>(255 - 8 * r);
}

struct ConsoleFont {
  unsigned width = 0, height = 0, count = 0;
  std::vector<unsigned char> data;  // count glyphs of 32 lines of (width + 7) / 8 bytes
  std::vector<unsigned> unimap;     // (unicode << 16 | font position), sorted
  unsigned RowBytes() const { return (width + 7) / 8; }
  unsigned GlyphBytes() const { return kLinesPerGlyph * RowBytes(); }
};

bool Fail(const std::string& why) {
  std::fprintf(stderr, "vt_check: %s\n", why.c_str());
  return false;
}

bool GetFont(const char* tty, ConsoleFont& font) {
  const int fd = ::open(tty, O_RDONLY | O_NOCTTY);
  if (fd < 0) return Fail(std::string("cannot open ") + tty + ": " + std::strerror(errno));
  std::vector<unsigned char> buffer(512 * kLinesPerGlyph * 4);
  console_font_op op{};
  op.op = KD_FONT_OP_GET;
  op.width = 32;
  op.height = 32;
  op.charcount = 512;
  op.data = buffer.data();
  const int rc = ::ioctl(fd, KDFONTOP, &op);
  const int error = errno;
  std::vector<unipair> pairs(65536);
  unimapdesc map{static_cast<unsigned short>(pairs.size() - 1), pairs.data()};
  const int map_rc = ::ioctl(fd, GIO_UNIMAP, &map);
  const int map_error = errno;
  ::close(fd);
  if (rc != 0) return Fail(std::string("KDFONTOP GET: ") + std::strerror(error));
  if (map_rc != 0) return Fail(std::string("GIO_UNIMAP: ") + std::strerror(map_error));
  font.unimap.clear();
  for (unsigned i = 0; i < map.entry_ct; ++i) {
    font.unimap.push_back(static_cast<unsigned>(pairs[i].unicode) << 16 | pairs[i].fontpos);
  }
  std::sort(font.unimap.begin(), font.unimap.end());
  font.width = op.width;
  font.height = op.height;
  font.count = op.charcount;
  buffer.resize(static_cast<size_t>(font.count) * font.GlyphBytes());
  font.data = std::move(buffer);
  return true;
}

bool SaveFont(const ConsoleFont& font, const char* file) {
  std::ofstream out(file, std::ios::binary);
  out << font.width << ' ' << font.height << ' ' << font.count << ' ' << font.unimap.size();
  for (unsigned pair : font.unimap) out << ' ' << pair;
  out << '\n';
  out.write(reinterpret_cast<const char*>(font.data.data()),
            static_cast<std::streamsize>(font.data.size()));
  return out ? true : Fail(std::string("cannot write ") + file);
}

bool LoadFont(const char* file, ConsoleFont& font) {
  std::ifstream in(file, std::ios::binary);
  size_t pairs = 0;
  in >> font.width >> font.height >> font.count >> pairs;
  font.unimap.resize(pairs);
  for (unsigned& pair : font.unimap) in >> pair;
  if (!in || in.get() != '\n') return Fail(std::string("cannot read the saved font ") + file);
  font.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (font.data.size() != static_cast<size_t>(font.count) * font.GlyphBytes()) {
    return Fail(std::string("cannot read the saved font ") + file);
  }
  return true;
}

bool SameSize(const ConsoleFont& now, const ConsoleFont& before) {
  if (now.width == before.width && now.height == before.height && now.count == before.count) {
    return true;
  }
  return Fail("the font changed its size: " + std::to_string(now.width) + "x" +
              std::to_string(now.height) + " with " + std::to_string(now.count) + " glyphs, was " +
              std::to_string(before.width) + "x" + std::to_string(before.height) + " with " +
              std::to_string(before.count));
}

bool SameUnicodeMap(const ConsoleFont& now, const ConsoleFont& before) {
  if (now.unimap == before.unimap) return true;
  return Fail("the Unicode map changed: " + std::to_string(now.unimap.size()) + " pairs, was " +
              std::to_string(before.unimap.size()));
}

bool GlyphsEqual(const ConsoleFont& a, const ConsoleFont& b, unsigned glyph) {
  const size_t at = static_cast<size_t>(glyph) * a.GlyphBytes();
  return std::memcmp(a.data.data() + at, b.data.data() + at, a.GlyphBytes()) == 0;
}

// The icon's half rows centred in the 4h lines of each column of four glyphs.
std::vector<uint8_t> ExpectedLines(unsigned h) {
  std::vector<uint8_t> lines(8 * h, 0);
  for (int r = 0; r < 32; ++r) {
    lines[2 * h - 16 + static_cast<unsigned>(r)] = LeftRow(r);
    lines[6 * h - 16 + static_cast<unsigned>(r)] = RightRow(r);
  }
  return lines;
}

bool CheckLoaded(const char* tty, const char* saved) {
  ConsoleFont now, before;
  if (!GetFont(tty, now) || !LoadFont(saved, before) || !SameSize(now, before) ||
      !SameUnicodeMap(now, before)) {
    return false;
  }
  for (unsigned g = 0; g < now.count; ++g) {
    if ((g < 220 || g > 227) && !GlyphsEqual(now, before, g)) {
      return Fail("glyph " + std::to_string(g) + " changed");
    }
  }
  const std::vector<uint8_t> lines = ExpectedLines(now.height);
  for (unsigned k = 0; k < 8; ++k) {
    const unsigned char* glyph = now.data.data() + static_cast<size_t>(220 + k) * now.GlyphBytes();
    for (unsigned y = 0; y < kLinesPerGlyph; ++y) {
      for (unsigned b = 0; b < now.RowBytes(); ++b) {
        const unsigned want = (y < now.height && b == 0) ? lines[k * now.height + y] : 0;
        const unsigned got = glyph[y * now.RowBytes() + b];
        if (got != want) {
          return Fail("glyph " + std::to_string(220 + k) + " line " + std::to_string(y) + " byte " +
                      std::to_string(b) + " is " + std::to_string(got) + ", expected " +
                      std::to_string(want));
        }
      }
    }
  }
  std::printf(
      "vt_check: glyphs 220-227 hold the icon (%ux%u font, %u glyphs), the other glyphs and "
      "the %zu pairs of the Unicode map unchanged\n",
      now.width, now.height, now.count, now.unimap.size());
  return true;
}

bool CheckUnchanged(const char* tty, const char* saved) {
  ConsoleFont now, before;
  if (!GetFont(tty, now) || !LoadFont(saved, before) || !SameSize(now, before) ||
      !SameUnicodeMap(now, before)) {
    return false;
  }
  if (now.data != before.data) return Fail("the font changed");
  return true;
}

// /dev/vcsaN: lines, columns, cursor x, cursor y, then a character and an attribute byte per cell.
bool CheckScreen(const char* vcsa) {
  std::ifstream in(vcsa, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  if (bytes.size() < 4) return Fail(std::string("cannot read ") + vcsa);
  const unsigned columns = bytes[1];
  for (unsigned row = 0; row < 4; ++row) {
    for (unsigned column = 0; column < 2; ++column) {
      const size_t at = 4 + 2 * (static_cast<size_t>(row) * columns + column);
      const unsigned want = 220 + row + 4 * column;
      if (at >= bytes.size() || bytes[at] != want) {
        return Fail("screen row " + std::to_string(row) + " column " + std::to_string(column) +
                    " shows " + (at < bytes.size() ? std::to_string(bytes[at]) : "nothing") +
                    ", expected " + std::to_string(want));
      }
    }
  }
  std::printf("vt_check: the screen shows codes 220-227 as the 2x4 block\n");
  return true;
}

bool SetFont(const char* tty, unsigned width, unsigned height) {
  if (width == 0 || width > 32 || height == 0 || height > 32) return Fail("no such font size");
  ConsoleFont font;
  font.width = width;
  font.height = height;
  font.count = 512;
  font.data.assign(static_cast<size_t>(font.count) * font.GlyphBytes(), 0);
  // Only the pixels inside the width are set, so the font reads back exactly as it was set.
  const unsigned last_byte_mask = 0xffu << ((8 - width % 8) % 8) & 0xffu;
  for (unsigned g = 0; g < font.count; ++g) {
    for (unsigned y = 0; y < height; ++y) {
      for (unsigned b = 0; b < font.RowBytes(); ++b) {
        unsigned value = (g * 31 + y * 7 + b * 101 + 1) & 0xffu;
        if (b == font.RowBytes() - 1) value &= last_byte_mask;
        font.data[g * font.GlyphBytes() + y * font.RowBytes() + b] =
            static_cast<unsigned char>(value);
      }
    }
  }
  const int fd = ::open(tty, O_RDONLY | O_NOCTTY);
  if (fd < 0) return Fail(std::string("cannot open ") + tty + ": " + std::strerror(errno));
  console_font_op op{};
  op.op = KD_FONT_OP_SET;
  op.width = width;
  op.height = height;
  op.charcount = font.count;
  op.data = font.data.data();
  const int rc = ::ioctl(fd, KDFONTOP, &op);
  const int error = errno;
  ::close(fd);
  if (rc != 0) return Fail(std::string("KDFONTOP SET: ") + std::strerror(error));
  return true;
}

bool MakeIcon(const char* file) {
  std::ofstream out(file, std::ios::binary);
  out << "/* the icon of the emulated-VT test */\r\n#include <TCXLico.h>\r\n\r\n"
         "IcnT  iconVT = {\r\n";
  for (int line = 0; line < 8; ++line) {
    out << "   ";
    for (int i = 0; i < 8; ++i) {
      const int r = (line % 4) * 8 + i;
      char value[8];
      std::snprintf(value, sizeof value, "0x%x", line < 4 ? LeftRow(r) : RightRow(r));
      out << value << (line == 7 && i == 7 ? "" : ",");
    }
    out << "\r\n";
  }
  out << "};\r\n";
  return out ? true : Fail(std::string("cannot write ") + file);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  bool ok = false;
  if (command == "make-icon" && argc == 3) {
    ok = MakeIcon(argv[2]);
  } else if (command == "save" && argc == 4) {
    ConsoleFont font;
    ok = GetFont(argv[2], font) && SaveFont(font, argv[3]);
  } else if (command == "loaded" && argc == 4) {
    ok = CheckLoaded(argv[2], argv[3]);
  } else if (command == "unchanged" && argc == 4) {
    ok = CheckUnchanged(argv[2], argv[3]);
  } else if (command == "screen" && argc == 3) {
    ok = CheckScreen(argv[2]);
  } else if (command == "set-font" && argc == 5) {
    ok = SetFont(argv[2], static_cast<unsigned>(std::atoi(argv[3])),
                 static_cast<unsigned>(std::atoi(argv[4])));
  } else {
    std::fprintf(stderr, "usage: vt_check make-icon|save|loaded|unchanged|screen|set-font ...\n");
    return 2;
  }
  return ok ? 0 : 1;
}
