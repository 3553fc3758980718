// PSF font files: both header versions, the damaged and foreign files that must be refused, the
// glyph replacement for narrow and wide fonts, and a write that keeps everything but the glyphs.
#include "platform/console_fonts/psf_font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lays v out with its lowest byte first: 300, which is 0x12c, becomes 2c 01 00 00. The shift binds
// tighter than the mask, so each step moves a byte down and then cuts it out.
std::string Le32(uint32_t v) {
  return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8 & 0xff),
          static_cast<char>(v >> 16 & 0xff), static_cast<char>(v >> 24 & 0xff)};
}

// Glyph bytes a test can tell apart: with seed 3 they begin 4, 101, 198. The values run from 1 to
// 253 and repeat only after 253 bytes, so data taken from a slightly wrong offset does not compare
// equal.
std::string Block(size_t bytes, int seed) {
  std::string block(bytes, '\0');
  for (size_t i = 0; i < bytes; ++i) block[i] = static_cast<char>((i * 97 + seed) % 253 + 1);
  return block;
}

// Eight fields of four bytes, so 32 bytes whatever header_size says. Nothing is checked, which
// lets a test state sizes that contradict each other; for a larger header_size the caller appends
// the extra bytes.
std::string Psf2Header(uint32_t header_size, uint32_t count, uint32_t char_size, uint32_t height,
                       uint32_t width) {
  return "\x72\xb5\x4a\x86" + Le32(0) + Le32(header_size) + Le32(0) + Le32(count) +
         Le32(char_size) + Le32(height) + Le32(width);
}

TEST(PsfFont, Psf1HeaderGivesHeightAndCount) {
  for (const bool glyphs512 : {false, true}) {
    const int count = glyphs512 ? 512 : 256;
    const std::string glyphs = Block(static_cast<size_t>(count) * 14, 3);
    // The third byte picks the count, 3 for 512 glyphs and 2 for 256; the fourth is the height,
    // 14. TABLE stands behind the glyphs and must not turn up in the parsed data.
    const std::string file = std::string("\x36\x04", 2) + static_cast<char>(glyphs512 ? 3 : 2) +
                             '\x0e' + glyphs + "TABLE";
    const platform::PsfParseResult parsed = platform::ParsePsfFont(file);
    ASSERT_TRUE(parsed.ok) << parsed.reason;
    EXPECT_EQ(parsed.font.width_px, 8);
    EXPECT_EQ(parsed.font.height_px, 14);
    EXPECT_EQ(parsed.font.glyph_count, count);
    EXPECT_EQ(parsed.font.row_bytes, 1);
    EXPECT_EQ(parsed.font.glyph_bytes, 14);
    EXPECT_EQ(parsed.glyph_offset, 4u);
    EXPECT_EQ(std::string(parsed.font.data.begin(), parsed.font.data.end()), glyphs);
  }
}

TEST(PsfFont, Psf2HeaderGivesSizeRowBytesAndOffset) {
  // 10 pixels wide: rows of two bytes; a longer header moves the glyphs.
  const std::string glyphs = Block(300 * 36, 5);
  // 40 is the 32 bytes of fields plus the 8 of EXTRAHDR, and 36 is 18 rows of two bytes.
  const std::string file = Psf2Header(40, 300, 36, 18, 10) + "EXTRAHDR" + glyphs + "\xff";
  const platform::PsfParseResult parsed = platform::ParsePsfFont(file);
  ASSERT_TRUE(parsed.ok) << parsed.reason;
  EXPECT_EQ(parsed.font.width_px, 10);
  EXPECT_EQ(parsed.font.height_px, 18);
  EXPECT_EQ(parsed.font.glyph_count, 300);
  EXPECT_EQ(parsed.font.row_bytes, 2);
  EXPECT_EQ(parsed.font.glyph_bytes, 36);
  EXPECT_EQ(parsed.glyph_offset, 40u);
  EXPECT_EQ(std::string(parsed.font.data.begin(), parsed.font.data.end()), glyphs);
}

TEST(PsfFont, RefusesWhatIsNotAWholePsfFont) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // Strings holding zero bytes are given a length, since a plain literal would end at the first of
  // them. In the last case count times size is 2 to the power 40, which is 0 in 32 bits: the
  // product has to be formed wider, or the missing glyphs would seem to fit.
  const std::vector<Case> cases = {
      {"empty", "", "it is not a PSF font"},
      {"text", "STARTFONT 2.1\n", "it is not a PSF font"},
      {"gzip", "\x1f\x8b\x08", "it is compressed (gunzip it first)"},
      {"psf1 magic only", "\x36\x04", "it is cut short: its header is incomplete"},
      {"psf1 height 0", std::string("\x36\x04\x00\x00", 4),
       "its header gives a character height of 0"},
      {"psf1 glyphs cut", std::string("\x36\x04\x00\x10", 4) + Block(100, 1),
       "it is cut short: its glyphs do not fit in the file"},
      {"psf2 header cut", Psf2Header(32, 256, 16, 16, 8).substr(0, 31),
       "it is cut short: its header is incomplete"},
      {"psf2 header size 16", Psf2Header(16, 256, 16, 16, 8) + Block(4096, 1),
       "its PSF2 header is damaged"},
      {"psf2 width 0", Psf2Header(32, 256, 16, 16, 0) + Block(4096, 1),
       "its PSF2 header is damaged"},
      {"psf2 no glyphs", Psf2Header(32, 0, 16, 16, 8), "its PSF2 header is damaged"},
      {"psf2 glyphs too small", Psf2Header(32, 256, 15, 16, 8) + Block(4096, 1),
       "its PSF2 header is damaged: glyphs smaller than width and height need"},
      {"psf2 header past the end", Psf2Header(5000, 256, 16, 16, 8) + Block(4096, 1),
       "it is cut short: its glyphs do not fit in the file"},
      {"psf2 huge count", Psf2Header(32, 0xffffffffu, 16, 16, 8) + Block(64, 1),
       "its PSF2 header is damaged"},
      {"psf2 count times size past the end", Psf2Header(32, 0x100000, 0x100000, 16, 8),
       "it is cut short: its glyphs do not fit in the file"},
  };
  for (const Case& c : cases) {
    const platform::PsfParseResult parsed = platform::ParsePsfFont(c.bytes);
    EXPECT_FALSE(parsed.ok) << c.name;
    EXPECT_EQ(parsed.reason, c.reason) << c.name;
  }
}

TEST(ReplaceGlyphs, WideFontGetsTheLeftmost8PixelsAndBlanksTheRest) {
  platform::Font font;
  font.width_px = 12;
  font.height_px = 3;
  font.glyph_count = 4;
  font.row_bytes = 2;
  font.glyph_bytes = 8;  // padded past height * row_bytes, like the console's glyphs
  // A fill that is neither a glyph byte nor zero shows which bytes were written, cleared or left
  // alone.
  font.data.assign(32, 0xee);
  const std::vector<uint8_t> glyphs = {0x81, 0x42, 0x24, 0x18, 0x3c, 0x7e};
  platform::ReplaceGlyphs(font, 1, 2, glyphs);
  const std::vector<uint8_t> expected = {
      0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee,  // glyph 0 untouched
      0x81, 0,    0x42, 0,    0x24, 0,    0,    0,     // glyph 1: lines 0-2, padding cleared
      0x18, 0,    0x3c, 0,    0x7e, 0,    0,    0,     // glyph 2
      0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee,  // glyph 3 untouched
  };
  EXPECT_EQ(font.data, expected);
}

class PsfFontFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time apart. Anything left
    // by an earlier process with the same id is cleared first.
    dir_ = fs::path(testing::TempDir()) /
           ("psf_font_file_" + std::to_string(getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(PsfFontFileTest, WriteKeepsHeaderOtherGlyphsAndUnicodeTable) {
  const std::string header = Psf2Header(32, 256, 16, 16, 8);
  const std::string glyphs = Block(256 * 16, 9);
  const std::string table = "A\xff\xe2\x96\x84\xff";
  const fs::path path = dir_ / "font.psf";
  std::ofstream(path, std::ios::binary) << header << glyphs << table;

  platform::PsfFontFile file(path.string());
  platform::Font font;
  ASSERT_TRUE(file.ReadFont(font).ok);
  ASSERT_TRUE(file.ReadFont(font).ok);  // read again, the file still held by this reader alone
  font.data[220 * 16] = 0x5a;
  font.data[227 * 16 + 15] = 0xa5;
  ASSERT_TRUE(file.WriteFont(font).ok);

  std::ifstream in(path, std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string expected = header + glyphs + table;
  // Offsets in the file are 32 further on than in font.data, for the header: 220 * 16 is 3520, so
  // the byte sits at 3552.
  expected[32 + 220 * 16] = 0x5a;
  expected[32 + 227 * 16 + 15] = static_cast<char>(0xa5);
  EXPECT_EQ(after, expected);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(PsfFontFileTest, ReadSaysWhyAFileCannotBeUsed) {
  platform::Font font;
  EXPECT_EQ(platform::PsfFontFile((dir_ / "none.psf").string()).ReadFont(font).reason,
            "No such file or directory");
  EXPECT_EQ(platform::PsfFontFile(dir_.string()).ReadFont(font).reason, "it is not a regular file");
  EXPECT_EQ(platform::PsfFontFile("/dev/null").ReadFont(font).reason, "it is not a regular file");
}

// The font's name flipped between a real font and a device while it is read, as another user
// could flip a link: what is read is what was opened, so a read either gets the font or is told
// the name is no regular file, and never reads the device.
TEST_F(PsfFontFileTest, ANameFlippedToADeviceWhileReadingIsNeverReadFrom) {
  const std::string bytes = std::string("\x36\x04\x00\x08", 4) + Block(256 * 8, 2);
  std::ofstream(dir_ / "real.psf", std::ios::binary) << bytes;
  std::atomic<bool> stop = false;
  std::thread flipper([&] {
    for (unsigned i = 0; !stop; ++i) {
      // A symlink cannot be made over an existing name, so it is built as next and renamed over
      // font.psf. The rename swaps in one step: once the first has run, the name always exists.
      const fs::path next = dir_ / "next";
      fs::remove(next);
      fs::create_symlink(i % 2 ? "/dev/zero" : (dir_ / "real.psf").string(), next);
      fs::rename(next, dir_ / "font.psf");
    }
  });
  int fonts = 0, refused = 0, other = 0;
  std::string other_reason;
  // Reads that find no file are not counted: the flipper may not have made its first link yet.
  while (fonts + refused + other < 1500) {
    platform::Font font;
    const platform::FontResult read =
        platform::PsfFontFile((dir_ / "font.psf").string()).ReadFont(font);
    if (read.ok) {
      ++fonts;
    } else if (read.reason == "it is not a regular file") {
      ++refused;
    } else if (read.reason != "No such file or directory") {
      ++other;
      other_reason = read.reason;
    }
  }
  // The thread has to be joined before it goes out of scope, or the program is terminated, and
  // before TearDown deletes the directory it works in. An ASSERT in the loop above could return
  // past this point.
  stop = true;
  flipper.join();
  EXPECT_EQ(other, 0) << other_reason;
  // Refusals alone would also leave other at 0, so at least one read must have got the font.
  EXPECT_GT(fonts, 0);
}

TEST_F(PsfFontFileTest, WriteWithoutAReadOrWithOtherSizesChangesNothing) {
  const fs::path path = dir_ / "font.psf";
  const std::string bytes = std::string("\x36\x04\x00\x08", 4) + Block(256 * 8, 2);
  std::ofstream(path, std::ios::binary) << bytes;
  platform::PsfFontFile file(path.string());
  platform::Font font;
  EXPECT_FALSE(file.WriteFont(font).ok);
  // A good read comes first so that the next refusal can only be due to the size: 2047 bytes where
  // the file has 2048.
  ASSERT_TRUE(file.ReadFont(font).ok);
  font.data.pop_back();
  EXPECT_FALSE(file.WriteFont(font).ok);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            bytes);
}

}  // namespace
