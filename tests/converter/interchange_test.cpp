// Interchange with other people's tools from Debian, each test skipped only where its tool is
// missing: the X bitmap programs (atobm, bmtoa; package x11-apps), netpbm's PBM and XBM tools
// and ImageMagick's convert. Pictures go both ways: what they write kavconv reads right, and
// what kavconv writes they read back pixel for pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/contact_sheet.h"
#include "pictures/png_format.h"
#include "test_files.h"

namespace {

using converter_test::HaveTool;
using converter_test::Picture;
using converter_test::Ran;
using converter_test::RunKavconv;
using converter_test::RunShell;
using converter_test::ScratchDir;

#define NEED_TOOL(name)                                               \
  do {                                                                \
    if (!HaveTool(name)) GTEST_SKIP() << name << " is not installed"; \
  } while (false)

// The pixels of a text picture as 512 characters "0"/"1", whatever surrounds them.
std::string Bits(const std::string& picture) {
  std::string bits;
  for (char c : picture)
    if (c == '#' || c == '.') bits += c == '#' ? '1' : '0';
  return bits;
}

class Interchange : public ::testing::Test {
 protected:
  Ran Kavconv(const std::vector<std::string>& arguments) {
    const Ran ran = RunKavconv(arguments, dir.Path(""));
    EXPECT_EQ(ran.code, 0) << ran.err;
    return ran;
  }
  Ran Shell(const std::string& command) {
    const Ran ran = RunShell(command, dir.Path(""));
    EXPECT_EQ(ran.code, 0) << command << ": " << ran.err;
    return ran;
  }
  // kavconv's reading of a file, as a text picture.
  std::string ReadBack(const std::string& name) { return Kavconv({name, "-"}).out; }
  ScratchDir dir;
};

TEST_F(Interchange, AtobmsBitmapsReadRightAndBmtoaReadsKavconvs) {
  NEED_TOOL("atobm");
  NEED_TOOL("bmtoa");
  for (const auto& [name, picture] : converter_test::TestIcons()) {
    SCOPED_TRACE(name);
    dir.Write(name + ".txt", Picture(picture));
    // atobm's own characters are "-" and "#"; ".#" makes it read our text as it stands.
    Shell("atobm -chars .# -name " + name + " " + name + ".txt >" + name + "_atobm.xbm");
    EXPECT_EQ(ReadBack(name + "_atobm.xbm"), Picture(picture));
    Kavconv({name + ".txt", name + ".xbm"});
    EXPECT_EQ(Shell("bmtoa -chars .# " + name + ".xbm").out, Picture(picture));
  }
}

TEST_F(Interchange, NetpbmAgreesOnPbmAndXbm) {
  NEED_TOOL("pnmtoplainpnm");
  NEED_TOOL("pamtopnm");
  for (const auto& [name, picture] : converter_test::TestIcons()) {
    SCOPED_TRACE(name);
    dir.Write(name + ".txt", Picture(picture));
    Kavconv({name + ".txt", name + ".pbm"});
    const std::string plain = Shell("pnmtoplainpnm " + name + ".pbm").out;
    ASSERT_EQ(plain.substr(0, 9), "P1\n16 32\n");
    std::string bits;
    for (char c : plain.substr(9))
      if (c == '0' || c == '1') bits += c;
    EXPECT_EQ(bits, Bits(Picture(picture)));

    // netpbm's raw form of a plain bitmap, its X bitmaps (X11 bytes and X10 shorts).
    std::string p1 = "P1\n16 32\n";
    for (char c : Bits(Picture(picture))) p1 += std::string(1, c) + (c == '\n' ? "" : " ");
    dir.Write(name + "_plain.pbm", p1);
    Shell("pamtopnm <" + name + "_plain.pbm >" + name + "_raw.pbm");
    EXPECT_EQ(ReadBack(name + "_raw.pbm"), Picture(picture));
    EXPECT_EQ(ReadBack(name + "_plain.pbm"), Picture(picture));
    if (HaveTool("pbmtoxbm") && HaveTool("pbmtox10bm") && HaveTool("xbmtopbm")) {
      Shell("pbmtoxbm " + name + ".pbm >" + name + "_x11.xbm");
      Shell("pbmtox10bm " + name + ".pbm >" + name + "_x10.xbm");
      EXPECT_EQ(ReadBack(name + "_x11.xbm"), Picture(picture));
      EXPECT_EQ(ReadBack(name + "_x10.xbm"), Picture(picture));
      Kavconv({name + ".txt", name + ".xbm"});
      Shell("xbmtopbm " + name + ".xbm | pnmtoplainpnm >" + name + "_fromxbm.pbm");
      EXPECT_EQ(ReadBack(name + "_fromxbm.pbm"), Picture(picture));
    }
  }
}

TEST_F(Interchange, NetpbmsPngToolsReadAndWriteTheSamePixels) {
  NEED_TOOL("pnmtopng");
  NEED_TOOL("pngtopnm");
  const converter_test::NamedIcon mixed = converter_test::TestIcons().back();
  dir.Write("m.txt", Picture(mixed.icon));
  Kavconv({"m.txt", "m.pbm"});
  Kavconv({"m.txt", "m.png"});
  Shell("pnmtopng m.pbm >fromnetpbm.png");
  Shell("pngtopnm m.png >fromkavconv.pbm");
  EXPECT_EQ(ReadBack("fromnetpbm.png"), Picture(mixed.icon));
  EXPECT_EQ(ReadBack("fromkavconv.pbm"), Picture(mixed.icon));
}

// A picture in RGBA for ImageMagick to turn into each kind of PNG: set pixels in four dark
// levels, clear ones in three light levels, and (where alpha is wanted) some clear pixels that
// are dark but mostly transparent and some set ones that are dark and partly opaque.
std::string PamOf(const icon::Icon& picture, bool with_alpha, bool sixteen_bit, bool two_levels,
                  bool coloured) {
  const int maxval = sixteen_bit ? 65535 : 255;
  std::string pam = "P7\nWIDTH 16\nHEIGHT 32\nDEPTH 4\nMAXVAL " + std::to_string(maxval) +
                    "\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  const auto put = [&](int v8, int v16) {
    const int v = sixteen_bit ? v16 : v8;
    if (sixteen_bit) pam += static_cast<char>(v >> 8);
    pam += static_cast<char>(v & 0xff);
  };
  for (int16_t row = 0; row < 32; ++row)
    for (int16_t column = 0; column < 16; ++column) {
      const int k = (row * 5 + column * 3) % 4;
      const bool set = icon::GetPixel(picture, column, row) != 0;
      int grey8, grey16, alpha8 = 255;
      if (two_levels) {
        grey8 = set ? 0 : 255;
        grey16 = set ? 0 : 65535;
      } else if (set) {
        grey8 = (const int[]){0, 40, 90, 120}[k];
        grey16 = (const int[]){0, 0x2000, 0x6000, 0x7800}[k];
        if (with_alpha && k == 1) alpha8 = 200;
      } else {
        grey8 = (const int[]){140, 200, 255, 10}[k];
        grey16 = (const int[]){0x8800, 0xc000, 0xffff, 0x0800}[k];
        if (k == 3) alpha8 = with_alpha ? 20 : 255;
        if (!with_alpha && k == 3) grey8 = 230, grey16 = 0xe000;
      }
      put(grey8, grey16);
      put(grey8, grey16);
      // For colour files, blue a little off grey, so that they stay in colour.
      const bool off = coloured && grey8 < 250;
      put(off ? grey8 + 3 : grey8, off ? grey16 + 0x300 : grey16);
      put(alpha8, alpha8 * 257);
    }
  return pam;
}

TEST_F(Interchange, PngsDrawnByImageMagickReadRight) {
  NEED_TOOL("convert");
  const icon::Icon picture = converter_test::TestIcons().back().icon;
  const struct {
    std::string what;
    int colour_type, depth;
    bool alpha, sixteen, two_levels;
    std::string options;
  } kinds[] = {
      {"grey 1-bit", 0, 1, false, false, true, "-define png:color-type=0 -define png:bit-depth=1"},
      {"grey 8-bit", 0, 8, false, false, false, "-define png:color-type=0 -define png:bit-depth=8"},
      {"grey 16-bit", 0, 16, false, true, false,
       "-define png:color-type=0 -define png:bit-depth=16"},
      {"grey+alpha 8", 4, 8, true, false, false,
       "-define png:color-type=4 -define png:bit-depth=8"},
      {"grey+alpha 16", 4, 16, true, true, false,
       "-define png:color-type=4 -define png:bit-depth=16"},
      {"RGB 8", 2, 8, false, false, false, "-define png:color-type=2 -define png:bit-depth=8"},
      {"RGB 16", 2, 16, false, true, false, "-define png:color-type=2 -define png:bit-depth=16"},
      {"RGBA 8", 6, 8, true, false, false, "-define png:color-type=6 -define png:bit-depth=8"},
      {"RGBA 16", 6, 16, true, true, false, "-define png:color-type=6 -define png:bit-depth=16"},
      {"palette", 3, 0, false, false, false, "-define png:color-type=3"},
      {"palette, transparent", 3, 0, true, false, false, "PNG8:"},
  };
  // Each kind plain and interlaced (Adam7, rows in seven passes).
  for (const auto& kind : kinds)
    for (const bool interlaced : {false, true}) {
      SCOPED_TRACE(kind.what + (interlaced ? ", interlaced" : ""));
      dir.Write("in.pam", PamOf(picture, kind.alpha, kind.sixteen, kind.two_levels,
                                kind.colour_type == 2 || kind.colour_type == 6));
      const bool prefix = kind.options.back() == ':';
      const std::string interlace = interlaced ? "-interlace PNG " : "";
      Shell("convert in.pam " + interlace +
            (prefix ? kind.options + "out.png" : kind.options + " out.png"));
      const std::string png = dir.Read("out.png");
      ASSERT_GT(png.size(), 29u);
      // ImageMagick made the kind asked for: colour type, depth and interlace method in IHDR.
      EXPECT_EQ(png[25], kind.colour_type);
      EXPECT_EQ(png[28], interlaced ? 1 : 0);
      if (kind.depth != 0) {
        EXPECT_EQ(png[24], kind.depth);
      }
      if (kind.alpha && kind.colour_type == 3) {
        EXPECT_NE(png.find("tRNS"), std::string::npos);
      }
      EXPECT_EQ(ReadBack("out.png"), Picture(picture));
    }
}

TEST_F(Interchange, ImageMagickReadsThePixelsOfEveryPngKavconvWrites) {
  NEED_TOOL("convert");
  for (const auto& [name, picture] : converter_test::TestIcons()) {
    SCOPED_TRACE(name);
    dir.Write(name + ".txt", Picture(picture));
    for (int scale : {1, 3}) {
      Kavconv({"--scale", std::to_string(scale), name + ".txt", name + ".png"});
      const std::string grey = Shell("convert " + name + ".png -depth 8 gray:-").out;
      ASSERT_EQ(grey.size(), static_cast<size_t>(512 * scale * scale));
      std::string bits;
      for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 16; ++column) {
          const size_t at = static_cast<size_t>((row * scale + scale / 2) * 16 * scale +
                                                column * scale + scale / 2);
          bits += grey[at] == 0 ? '1' : grey[at] == '\xff' ? '0' : '?';
        }
      EXPECT_EQ(bits, Bits(Picture(picture)));
    }
  }
  // And a contact sheet, pixel for pixel as it was drawn.
  Kavconv({"--sheet", "set.png", "clear.txt", "full.txt", "mixed.txt"});
  std::vector<converter::SheetEntry> entries;
  for (const auto& [name, picture] : converter_test::TestIcons())
    if (name == "clear" || name == "full" || name == "mixed")
      entries.push_back({name + ".txt", picture});
  const pictures::BilevelImage drawn = converter::DrawSheet(entries, 4);
  EXPECT_EQ(Shell("identify -format '%w %h' set.png").out,
            std::to_string(drawn.width_px()) + " " + std::to_string(drawn.height_px()));
  const std::string grey = Shell("convert set.png -depth 8 gray:-").out;
  ASSERT_EQ(grey.size(), static_cast<size_t>(drawn.width_px() * drawn.height_px()));
  for (int y = 0; y < drawn.height_px(); ++y)
    for (int x = 0; x < drawn.width_px(); ++x)
      ASSERT_EQ(grey[static_cast<size_t>(y * drawn.width_px() + x)],
                drawn.IsDark(x, y) ? '\0' : '\xff')
          << x << "," << y;
}

}  // namespace
