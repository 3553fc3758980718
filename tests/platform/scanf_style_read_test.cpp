// The formatted-read matcher: what each directive takes, what a mismatch leaves in the stream,
// and the low bits of numbers wider than the 16 bits an icon row needs.
#include "platform/dos/scanf_style_read.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds short strings through a TextReader to ScanFormatted and checks the count returned, the
// values stored and the characters left over. The table tests take a fresh stream and reader for
// each row, while the mismatch test keeps one reader across calls, so that what one read leaves
// behind is the input of the next. Rest shows where matching stopped by draining the reader to
// EOF, which makes it the last use of a reader.
std::string Rest(platform::TextReader& in) {
  std::string out;
  for (int c = in.Get(); c != EOF; c = in.Get()) out.push_back(static_cast<char>(c));
  return out;
}

struct ScanCase {
  const char* format;
  std::string input;
  int result;
  // Only the entries listed are compared, so a row with an empty list checks just the count and
  // the rest.
  std::vector<uint32_t> bits;
  std::string rest;  // where the stream stands afterwards
};

// A failed conversion loses what it already took: "-x" under %d returns 0 with the minus gone and
// only x left. %x takes neither a sign nor a prefix of its own, so in "0x0x5" the literal takes
// 0x, the conversion stops after the next 0 and x5 stays.
TEST(FormattedReadTest, DirectivesMatchAndStopLikeFormattedInput) {
  const ScanCase cases[] = {
      {"0x%x,", "0x1f,rest", 1, {0x1f}, "rest"},
      {"0x%x,0x%x", "0xA,0xbC", 2, {0xa, 0xbc}, ""},
      // A blank before the comma: the number is stored, the blank stays for the next read.
      {"0x%x,0x%x", "0x1 ,0x2", 1, {0x1}, " ,0x2"},
      // A blank after the comma meets the literal "0".
      {"0x%x,0x%x", "0x1, 0x2", 1, {0x1}, " 0x2"},
      {"0x%x", "0X1f", 0, {}, "X1f"},
      {"0x%x", "0x 1f", 1, {0x1f}, ""},
      {"0x%x", "0xg", 0, {}, "g"},
      {"0x%x", "0x0x5", 1, {0}, "x5"},
      {"0x%x", "0x-5", 0, {}, "-5"},
      {"0x%x", "0x007f", 1, {0x7f}, ""},
      {"0x%x", "12", 0, {}, "12"},
      // White space in the format matches any run, none included, line ends too.
      {"\n   0x%x", "0x5", 1, {5}, ""},
      {" ,", "\r\n\t\n ,x", 0, {}, "x"},
      {"a b", "ab", 0, {}, ""},
      // Input ending before the first conversion is -1; after one, the count.
      {"0x%x", "", -1, {}, ""},
      {"0x%x", "0", -1, {}, ""},
      {"\n", "", 0, {}, ""},
      {"\n", "  \n", 0, {}, ""},
      {"%x %x", "7  ", 1, {7}, ""},
      {"%x", "   \n", -1, {}, ""},
      // Wider numbers keep their low 32 bits.
      {"%x", "123456789abcdef", 1, {0x89abcdef}, ""},
      {"%x", "1ff,", 1, {0x1ff}, ","},
      {"%d %d", "-12 +7;", 2, {static_cast<uint32_t>(-12), 7}, ";"},
      {"%d", "-x", 0, {}, "x"},
      {"%d", "0012", 1, {12}, ""},
      {"%d", "4294967301", 1, {5}, ""},
      {"%%%d", "  %5", 1, {5}, ""},
      {"%%", "x", 0, {}, "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("format \"") + c.format + "\" input \"" + c.input + "\"");
    std::istringstream stream(c.input);
    platform::TextReader in(stream);
    // Four places are more than any format in the table converts, so lack of room never shortens a
    // result here.
    std::vector<platform::ScanValue> values(4);
    EXPECT_EQ(platform::ScanFormatted(in, c.format, values), c.result);
    for (size_t i = 0; i < c.bits.size(); ++i) EXPECT_EQ(values[i].bits, c.bits[i]) << i;
    EXPECT_EQ(Rest(in), c.rest);
  }
}

// A number out of range still counts as converted. The value is kept in 64 bits and stops at the
// INT64 limits, so the 23-digit rows yield INT64_MAX and INT64_MIN with the flag set.
TEST(FormattedReadTest, DecimalRangeIsThatOf32BitSignedIntegers) {
  const struct {
    std::string input;
    int64_t value;
    bool out_of_range;
  } cases[] = {
      {"2147483647", 2147483647, false},
      {"2147483648", 2147483648, true},
      {"-2147483648", -2147483648LL, false},
      {"-2147483649", -2147483649LL, true},
      {"-32769", -32769, false},
      {"99999999999999999999999", INT64_MAX, true},
      {"-99999999999999999999999", INT64_MIN, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    std::istringstream stream(c.input);
    platform::TextReader in(stream);
    platform::ScanValue value;
    ASSERT_EQ(platform::ScanFormatted(in, "%d", {&value, 1}), 1);
    EXPECT_EQ(value.value, c.value);
    EXPECT_EQ(value.out_of_range, c.out_of_range);
  }
}

TEST(FormattedReadTest, HexRangeIsThatOf32BitUnsignedIntegers) {
  std::istringstream stream("ffffffff 100000000");
  platform::TextReader in(stream);
  platform::ScanValue values[2];
  ASSERT_EQ(platform::ScanFormatted(in, "%x %x", values), 2);
  EXPECT_EQ(values[0].value, 0xffffffffLL);
  EXPECT_FALSE(values[0].out_of_range);
  // Hex 100000000 is 2 to the 32nd, one past the largest value that fits, so its low 32 bits are
  // all zero.
  EXPECT_EQ(values[1].bits, 0u);
  EXPECT_TRUE(values[1].out_of_range);
}

TEST(FormattedReadTest, AMismatchStoresNothingAndTheNextReadStartsThere) {
  std::istringstream stream("0x1,0x2 ,0x3\n0x4");
  platform::TextReader in(stream);
  platform::ScanValue values[3];
  values[1].bits = 77;
  // Stores 1 and 2, then the blank fails to match the second comma; " ,0x3" and the next line stay
  // for the calls below.
  EXPECT_EQ(platform::ScanFormatted(in, "0x%x,0x%x,0x%x", values), 2);
  EXPECT_EQ(values[0].bits, 1u);
  EXPECT_EQ(values[1].bits, 2u);
  platform::ScanValue untouched;
  untouched.bits = 99;
  // The blank is still in front, so the literal 0 fails. The result is 0 and not -1 because input
  // remains.
  EXPECT_EQ(platform::ScanFormatted(in, "0x%x", {&untouched, 1}), 0);
  EXPECT_EQ(untouched.bits, 99u);
  EXPECT_EQ(platform::ScanFormatted(in, " ,0x%x", {&untouched, 1}), 1);
  EXPECT_EQ(untouched.bits, 3u);
  EXPECT_EQ(platform::ScanFormatted(in, "\n", {}), 0);
  EXPECT_EQ(platform::ScanFormatted(in, "0x%x", {&untouched, 1}), 1);
  EXPECT_EQ(untouched.bits, 4u);
  EXPECT_EQ(platform::ScanFormatted(in, "0x%x", {&untouched, 1}), -1);
}

TEST(FormattedReadTest, NoMoreConversionsThanPlaces) {
  std::istringstream stream("1 2 3");
  platform::TextReader in(stream);
  platform::ScanValue value;
  EXPECT_EQ(platform::ScanFormatted(in, "%d %d", {&value, 1}), 1);
  EXPECT_EQ(value.value, 1);
  // The format's blank took the space after 1 before the second %d found no place, and that
  // conversion read nothing.
  EXPECT_EQ(Rest(in), "2 3");
}

}  // namespace
