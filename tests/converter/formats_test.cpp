// The image formats in process: exact round trips for a table of icons, the bytes each writer
// produces, what the readers accept besides their writer's output, and what they refuse.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "converter/icon_source_format.h"
#include "pictures/pbm_format.h"
#include "pictures/png_format.h"
#include "pictures/text_format.h"
#include "pictures/xbm_format.h"
#include "test_files.h"

namespace {

using converter_test::IconOf;
using converter_test::Picture;
using pictures::Decoded;

// Checks the writer and reader of each icon format against each other and against input made by
// hand. Codecs() pairs the functions so that one round-trip test serves five formats; the writer
// tests look at exact bytes, and the reader tests feed variants and faulty files, some built by
// the PNG helpers here. Decoders take a file's contents in memory and return a Decoded, whose ok
// says whether the read succeeded and whose problem says why not. ReadC puts a string stream
// before the C source reader so that it has the same shape as the others.
Decoded ReadC(const std::string& text) {
  std::istringstream in(text);
  return converter::ReadIconSource(in);
}

// One format as a pair of functions over whole file contents. decode must accept whatever encode
// returns; name only labels a failure.
struct Codec {
  std::string name;
  std::function<std::string(const icon::Icon&)> encode;
  std::function<Decoded(const std::string&)> decode;
};

// The C and XBM writers need a name for the array they declare, hence the fixed ones here. The PNG
// is made at scale 1 because DecodePng takes only 16x32 pixels.
std::vector<Codec> Codecs() {
  return {
      {"C", [](const icon::Icon& i) { return icon::IconSourceText(i, "ROUND"); }, ReadC},
      {"png", [](const icon::Icon& i) { return EncodeBilevelPng(pictures::ScaledIcon(i, 1)); },
       [](const std::string& b) { return pictures::DecodePng(b); }},
      {"xbm", [](const icon::Icon& i) { return pictures::EncodeXbm(i, "round"); },
       [](const std::string& b) { return pictures::DecodeXbm(b); }},
      {"pbm", [](const icon::Icon& i) { return pictures::EncodePbm(i); },
       [](const std::string& b) { return pictures::DecodePbm(b); }},
      {"txt", [](const icon::Icon& i) { return pictures::EncodeText(i); },
       [](const std::string& b) { return pictures::DecodeText(b); }},
  };
}

TEST(RoundTrip, EveryFormatGivesBackTheSameIcon) {
  for (const Codec& codec : Codecs()) {
    for (const auto& [name, picture] : converter_test::TestIcons()) {
      SCOPED_TRACE(codec.name + " " + name);
      const Decoded back = codec.decode(codec.encode(picture));
      ASSERT_TRUE(back.ok) << back.problem;
      // Compared as text first, so that a mismatch prints as rows of pixels; the next check
      // compares the icon values themselves.
      EXPECT_EQ(Picture(back.icon), Picture(picture));
      EXPECT_EQ(back.icon, picture);
    }
  }
}

TEST(IconSource, TheFixtureReadsAndIsWrittenBackByteForByte) {
  // Opened as binary so that the file's line ends survive for the byte comparison at the end.
  std::ifstream in(KAV_FIXTURES_DIR "/icon/SMILE.C", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const Decoded smile = ReadC(bytes.str());
  ASSERT_TRUE(smile.ok);
  // Two known rows are checked directly, since a mistake shared by reader and writer would still
  // pass the comparison of the texts.
  EXPECT_EQ(icon::LeftRow(smile.icon, 31), 0xff);
  EXPECT_EQ(icon::RightRow(smile.icon, 3), 0xc0);
  EXPECT_EQ(icon::IconSourceText(smile.icon, "SMILE"), bytes.str());
}

TEST(IconSource, AValueAbove255AfterRow31LeavesNoSpareByteInTheIcon) {
  icon::Icon picture;
  std::string text = icon::IconSourceText(picture, "X");
  // An empty icon's last value, the right byte of row 31, is written 0x0 before the closing brace.
  // If the writer's ending changed, rfind would return npos and replace would throw.
  const size_t last = text.rfind("0x0\r\n};");
  text.replace(last, 3, "0x1ff");
  const Decoded read = ReadC(text);
  ASSERT_TRUE(read.ok);
  // 0x1ff keeps its low byte, 0xff; the excess 0x01 must not spill into the icon's last byte.
  EXPECT_EQ(icon::RightRow(read.icon, 31), 0xff);
  EXPECT_EQ(read.icon.bytes[icon::kIconBytes - 1], 0);
}

TEST(IconSource, NoDeclarationInTheFirstTwelveLinesIsNotAnIcon) {
  const Decoded read = ReadC(std::string(12, '\n') + "IcnT icon = {\n   0x1,");
  EXPECT_FALSE(read.ok);
  EXPECT_NE(read.problem.find("IcnT"), std::string::npos);
}

TEST(Writers, PutTheTopLeftAndBottomRightPixelsWhereTheirFormatsSay) {
  icon::Icon corners;
  icon::SetPixel(corners, 0, 0);
  icon::SetPixel(corners, 15, 31);
  // Column 8 is the first pixel of a row's right byte, so this one shows up swapped bytes as well
  // as swapped bits.
  icon::SetPixel(corners, 8, 1);

  const std::string pbm = pictures::EncodePbm(corners);
  // 9 bytes of header, then 32 rows of 2 bytes.
  ASSERT_EQ(pbm.size(), 9u + 64u);
  EXPECT_EQ(pbm.substr(0, 9), "P4\n16 32\n");
  EXPECT_EQ(static_cast<uint8_t>(pbm[9]), 0x80);      // row 0, columns 0-7
  EXPECT_EQ(static_cast<uint8_t>(pbm[9 + 3]), 0x80);  // row 1, columns 8-15
  EXPECT_EQ(static_cast<uint8_t>(pbm.back()), 0x01);

  const std::string xbm = pictures::EncodeXbm(corners, "corner");
  // XBM keeps the leftmost pixel in the lowest bit, the reverse of PBM: column 0 is 0x01 here and
  // 0x80 there, and column 15 at the end is 0x80 here and 0x01 there.
  EXPECT_EQ(xbm.substr(0, 95),
            "#define corner_width 16\n#define corner_height 32\n\n"
            "static unsigned char corner_bits[] = {\n 0x01,");
  EXPECT_NE(xbm.find(" 0x00, 0x01, 0x00,"), std::string::npos);  // row 1: column 8 is bit 0
  EXPECT_EQ(xbm.substr(xbm.size() - 9), " 0x80 };\n");

  const std::string text = pictures::EncodeText(corners);
  // Each line is 16 characters and a line feed, so 34 characters are the first two rows and 17 the
  // last.
  EXPECT_EQ(text.substr(0, 34), "#...............\n........#.......\n");
  EXPECT_EQ(text.substr(text.size() - 17), "...............#\n");
}

TEST(Writers, ThePngIsOneBitGreyAndScaledSharply) {
  icon::Icon dot;
  icon::SetPixel(dot, 1, 2);
  const std::string png = pictures::EncodeBilevelPng(pictures::ScaledIcon(dot, 3));
  // The signature (8 bytes) and the whole IHDR chunk (4 length, 4 type, 13 data, 4 CRC) make 33
  // bytes. The IHDR data starts at 16, so the reads up to offset 25 stay inside.
  ASSERT_GT(png.size(), 33u);
  // IHDR: width, height, bit depth 1, colour type 0 (grey).
  const auto u32 = [&](size_t at) {
    // Without the casts to uint8_t, a byte from 0x80 up could be sign-extended and set all the
    // bits above it.
    return static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24 |
           static_cast<uint8_t>(png[at + 1]) << 16 | static_cast<uint8_t>(png[at + 2]) << 8 |
           static_cast<uint8_t>(png[at + 3]);
  };
  EXPECT_EQ(u32(16), 48u);
  EXPECT_EQ(u32(20), 96u);
  EXPECT_EQ(png[24], 1);
  EXPECT_EQ(png[25], 0);

  png_image image;
  // libpng's simplified interface wants the structure zeroed and its version set before the first
  // call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> grey(48 * 96);
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr));
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 48; ++x) {
      // At scale 3 the pixel 1,2 covers x 3 to 5 and y 6 to 8. Values must be exactly 0 or 255, so
      // blended edges would fail.
      const bool in_dot = x / 3 == 1 && y / 3 == 2;
      ASSERT_EQ(grey[static_cast<size_t>(y * 48 + x)], in_dot ? 0 : 255) << x << "," << y;
    }
}

// The same picture as its writers would never write it: other characters, comments, forms.
TEST(Readers, AcceptWhatOtherWritersWrite) {
  std::vector<std::string> lines(32, "................");
  lines[0] = "#..............#";
  lines[31] = "........#.......";
  const icon::Icon expected = IconOf(lines);

  std::string p1 = "P1\n# made by hand\n16 # width\n32\n";
  std::string text_crlf, text_other;
  for (const std::string& line : lines) {
    for (char c : line) p1 += c == '#' ? '1' : '0';  // no blanks between pixels
    p1 += '\n';
    text_crlf += line + "\r\n";
    std::string other = line;
    for (char& c : other) c = c == '#' ? 'X' : ' ';
    text_other += other + "\n";
  }
  // Leaves the last row to end with the text, without a line feed.
  text_other.pop_back();  // no line end after the last line

  std::string p4 = "P4 # comment\n16 32\n";
  for (int row = 0; row < 32; ++row) {
    p4 += static_cast<char>(icon::LeftRow(expected, row));
    p4 += static_cast<char>(icon::RightRow(expected, row));
  }
  // A PBM file may hold several images one after another; the reader has to stop after the 64
  // bytes of the first.
  p4 += "trailing bytes of a second image";

  // In the X10 form one 16-bit value is a whole row, with column 0 in the lowest bit: 0x8001 sets
  // columns 0 and 15, and 0x0100 sets column 8. One value, 30 zeros and the last make 32 rows.
  std::string x10 =
      "/* old */\n#define i_width 16\n#define i_height 32\n#define i_x_hot 3\n"
      "static short i_bits[] = {\n   0x8001";
  for (int row = 1; row < 31; ++row) x10 += ", 0x0000";
  x10 += ",\n 0x0100};\n";
  // 1,128 are the two bytes of row 0 (columns 0 and 15), the 60 zeros are rows 1 to 30, and
  // 0x00,0x01 is row 31 with column 8 set: 64 values in all.
  const std::string xbm_decimal =
      "#define a_height 32\n#define a_width 16\nstatic char a_bits[] = {1,128" +
      [] {
        std::string zeros;
        for (int i = 0; i < 60; ++i) zeros += ",0";
        return zeros;
      }() +
      ",0x00,0x01};";

  const struct {
    std::string what;
    Decoded read;
  } cases[] = {
      {"P1 with comments", pictures::DecodePbm(p1)},
      {"P4 with a comment", pictures::DecodePbm(p4)},
      {"text, CR LF", pictures::DecodeText(text_crlf)},
      {"text, X and blank", pictures::DecodeText(text_other)},
      {"X10 shorts", pictures::DecodeXbm(x10)},
      {"decimal values, height first", pictures::DecodeXbm(xbm_decimal)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.read.ok) << c.read.problem;
    EXPECT_EQ(Picture(c.read.icon), Picture(expected));
  }
}

TEST(Readers, TextTakesEveryCharacterOfItsTwoSets) {
  // The eight characters are four for a set pixel (#X*1) and four for a clear one (.- 0), given
  // twice to fill a row.
  std::vector<std::string> lines(32, "#X*1.- 0#X*1.- 0");
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  const Decoded read = pictures::DecodeText(text);
  ASSERT_TRUE(read.ok) << read.problem;
  EXPECT_EQ(Picture(read.icon).substr(0, 17), "####....####....\n");
}

// A well-formed PNG that is one column too wide, so only its size can be the reason for refusal.
std::string Bilevel17x32Png() {
  return pictures::EncodeBilevelPng(pictures::BilevelImage(17, 32));
}

// A PNG chunk: length, type, data and the CRC of type and data.
std::string Chunk(const std::string& type, const std::string& data) {
  std::string chunk;
  // PNG stores its numbers with the highest byte first. The loop over a single word only gives the
  // length a name and a 32-bit type.
  for (const uint32_t word : {static_cast<uint32_t>(data.size())})
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(word >> shift & 0xff);
  chunk += type + data;
  // The CRC leaves out the four length bytes at the front, hence the + 4 and - 4.
  const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(chunk.data() + 4),
                          static_cast<uInt>(chunk.size() - 4));
  for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(crc >> shift & 0xff);
  return chunk;
}

// A 16x32 one-bit PNG whose image data holds its 32 rows and then `extra` zero bytes more:
// a small file that inflates to as much as one likes.
std::string PngWithDataPastItsRows(size_t extra) {
  // Zeroed so that zlib uses its default allocators.
  z_stream stream{};
  deflateInit(&stream, 9);
  std::string compressed;
  // A row is one filter byte (0, no filter) and two bytes of pixels, so the 32 rows take 96 bytes.
  const std::string rows(32 * 3, '\0'), zeros(1 << 20, '\0');
  unsigned char out[65536];
  const auto feed = [&](const std::string& in, int flush) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(in.size());
    // A full output buffer may mean that more is waiting, so deflate is called again until it
    // leaves room; by then it has taken all the input.
    do {
      stream.next_out = out;
      stream.avail_out = sizeof out;
      deflate(&stream, flush);
      compressed.append(reinterpret_cast<char*>(out), sizeof out - stream.avail_out);
    } while (stream.avail_out == 0);
  };
  feed(rows, Z_NO_FLUSH);
  // Feeds blocks of 1 MiB and a shorter last one, so 64 MiB are never held at once. With extra 0
  // the loop does not run; with 1 it feeds a single byte.
  for (size_t fed = 0; fed < extra; fed += zeros.size())
    feed(zeros.substr(0, std::min(zeros.size(), extra - fed)), Z_NO_FLUSH);
  feed("", Z_FINISH);
  deflateEnd(&stream);
  // The length is given because the literal holds zero bytes, which would otherwise end the string
  // at its first character.
  const std::string header("\0\0\0\x10\0\0\0\x20\x01\0\0\0\0", 13);  // 16x32, grey, 1 bit
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", compressed) +
         Chunk("IEND", "");
}

TEST(Readers, APngOfExactlyItsRowsIsReadAndOneWithDataPastThemIsRefused) {
  EXPECT_TRUE(pictures::DecodePng(PngWithDataPastItsRows(0)).ok);
  // The smallest excess and a very large one must be refused with the same message.
  for (const size_t extra : {size_t{1}, size_t{64} << 20}) {
    SCOPED_TRACE(extra);
    const Decoded bomb = pictures::DecodePng(PngWithDataPastItsRows(extra));
    EXPECT_FALSE(bomb.ok);
    EXPECT_EQ(bomb.problem, "a damaged PNG image (more image data than its rows hold)");
  }
}

TEST(Readers, RefuseWhatIsNotAnIconAndSaySo) {
  const std::string good_png = pictures::EncodeBilevelPng(pictures::BilevelImage(16, 32));
  // An empty icon's P4 without its last byte: 72 of 73 bytes, with the header intact.
  std::string p4_short = pictures::EncodePbm(icon::Icon{});
  p4_short.pop_back();
  // Each line is 17 dots and a line feed, 18 characters, so the line feeds go at 17, 35 and so on.
  std::string text_17(32 * 18, '.');
  for (size_t i = 17; i < text_17.size(); i += 18) text_17[i] = '\n';
  const std::string xbm_17 =
      "#define w_width 17\n#define w_height 32\nstatic char w_bits[] = { 0x00 };";
  // The signature, a chunk length of 13, the type IHDR and then only 2 of those 13 bytes.
  const std::string junk("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xff", 18);

  const struct {
    std::string what;
    Decoded read;
    // A part of the expected message, searched for anywhere in problem, so the words around it may
    // change.
    std::string says;
  } cases[] = {
      {"truncated PNG", pictures::DecodePng(good_png.substr(0, good_png.size() - 20)),
       "damaged PNG"},
      {"17x32 PNG", pictures::DecodePng(Bilevel17x32Png()), "17x32 pixels; an icon is 16x32"},
      {"PNG junk", pictures::DecodePng(junk), "damaged PNG"},
      {"not a PNG", pictures::DecodePng("GIF89a"), "not a PNG"},
      {"17x32 PBM", pictures::DecodePbm("P4\n17 32\n"), "17x32 pixels"},
      {"short P4", pictures::DecodePbm(p4_short), "ends before"},
      {"P1 with a 2", pictures::DecodePbm("P1 16 32 2"), "other than 0 or 1"},
      {"PBM junk", pictures::DecodePbm("\x01\x02\x03"), "not a PBM"},
      {"XBM 17 wide", pictures::DecodeXbm(xbm_17), "17x32 pixels"},
      {"XBM short of values",
       pictures::DecodeXbm("#define a_width 16\n#define a_height 32\n"
                           "static char a_bits[] = { 0x00, 0x01 };"),
       "only 2 of its 64"},
      {"XBM value too big",
       pictures::DecodeXbm("#define a_width 16\n#define a_height 32\nstatic char a_bits[] = "
                           "{ 0x100,"),
       "malformed value"},
      {"XBM junk", pictures::DecodeXbm("\x7f\x45\x4c\x46"), "not an X bitmap"},
      // Numbers past 32 bits that would wrap around to 16.
      {"XBM width 0x100000010", pictures::DecodeXbm("#define a_width 0x100000010\n"),
       "an X bitmap whose width is too large"},
      {"XBM width 4294967312", pictures::DecodeXbm("#define a_width 4294967312\n"),
       "an X bitmap whose width is too large"},
      {"XBM height 32 in twenty digits, read",
       pictures::DecodeXbm("#define a_width 16\n#define a_height 00000000000000000032\n"),
       "an X bitmap without its array of bits"},
      {"XBM height 10000000000",
       pictures::DecodeXbm("#define a_width 16\n#define a_height 10000000000\n"),
       "an X bitmap whose height is too large"},
      {"XBM value 0x100000000",
       pictures::DecodeXbm("#define a_width 16\n#define a_height 32\nstatic char a_bits[] = "
                           "{ 0x100000000,"),
       "malformed value"},
      {"text 17 wide", pictures::DecodeText(text_17), "17x32 pixels"},
      {"text of 31 lines", pictures::DecodeText(std::string(31 * 17, '.')), "x1 pixels"},
      {"16 MiB of line feeds", pictures::DecodeText(std::string(16 << 20, '\n')),
       "the image is 0x16777216 pixels"},
      {"text with a short line",
       pictures::DecodeText(std::string(16, '.') + "\n" +
                            [] {
                              std::string rest;
                              for (int i = 0; i < 31; ++i)
                                rest += (i == 4 ? "..." : std::string(16, '.')) + "\n";
                              return rest;
                            }()),
       "line 6 has 3 characters"},
      {"text with a letter",
       pictures::DecodeText("a" + std::string(15, '.') + "\n" +
                            [] {
                              std::string rest;
                              for (int i = 0; i < 31; ++i) rest += std::string(16, '.') + "\n";
                              return rest;
                            }()),
       "line 1, column 1 is not a pixel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.read.ok);
    EXPECT_NE(c.read.problem.find(c.says), std::string::npos) << c.read.problem;
  }
}

// Grey and alpha on each side of half, written by libpng's own writer in several layouts.
TEST(PngReader, ADarkPixelIsGreyUnder128AndAlphaFrom128) {
  // The pairs stand on both sides of each limit: grey 127 and 128, alpha 127 and 128. A pixel is
  // set only when it is both dark and opaque enough, so transparent black reads as clear.
  const struct {
    uint8_t grey, alpha;
    bool set;
  } pixels[] = {{0, 255, true},    {127, 255, true}, {128, 255, false}, {255, 255, false},
                {0, 128, true},    {0, 127, false},  {0, 0, false},     {127, 128, true},
                {128, 128, false}, {200, 0, false}};
  // White and opaque everywhere, so that pixels outside the table read as clear.
  std::vector<uint8_t> ga(16 * 32 * 2, 255);
  icon::Icon expected;
  for (size_t i = 0; i < std::size(pixels); ++i) {
    // Every entry has a column of its own, as the table is shorter than 16, so none overwrites
    // another; the row only spreads them. Entry 7 goes to column 7, row 21 / 16 + 1 = 2.
    const int column = static_cast<int>(i % 16), row = static_cast<int>(3 * i / 16 + i % 2);
    ga[2 * (static_cast<size_t>(row) * 16 + static_cast<size_t>(column))] = pixels[i].grey;
    ga[2 * (static_cast<size_t>(row) * 16 + static_cast<size_t>(column)) + 1] = pixels[i].alpha;
    if (pixels[i].set)
      icon::SetPixel(expected, static_cast<int16_t>(column), static_cast<int16_t>(row));
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 16;
  image.height = 32;
  image.format = PNG_FORMAT_GA;
  png_alloc_size_t size = 0;
  // Asks for the size first; the second call writes the PNG and sets size to the bytes it used, to
  // which the string is then cut.
  ASSERT_TRUE(png_image_write_get_memory_size(image, size, 0, ga.data(), 0, nullptr));
  std::string png(size, '\0');
  ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, ga.data(), 0, nullptr));
  png.resize(size);
  const Decoded read = pictures::DecodePng(png);
  ASSERT_TRUE(read.ok) << read.problem;
  EXPECT_EQ(Picture(read.icon), Picture(expected));
}

TEST(XbmName, IsACIdentifierMadeOfTheFileName) {
  EXPECT_EQ(pictures::XbmNameOf("smile"), "smile");
  EXPECT_EQ(pictures::XbmNameOf("my-icon.v2"), "my_icon_v2");
  // A C identifier cannot start with a digit, so an underscore goes in front; an empty name falls
  // back to a fixed word.
  EXPECT_EQ(pictures::XbmNameOf("3d"), "_3d");
  EXPECT_EQ(pictures::XbmNameOf(""), "icon");
}

}  // namespace
