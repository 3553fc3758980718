// The text-mode reader: CR LF is one line end, a lone LF too, a lone CR is a character; line
// pieces as fgets cuts them. Every case runs over bytes in memory and over a stream alike.
#include "platform/dos/dos_text_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The same bytes as the reader's two sources.
class Source {
 public:
  // Both sources are filled whichever is used, and the flag picks the one the reader is built on.
  // The view is taken over the member, not the parameter, because callers pass literals whose
  // temporary string is gone once the constructor returns.
  Source(const std::string& bytes, bool stream) : bytes_(bytes), stream_(bytes) {
    if (stream)
      reader_.emplace(stream_);
    else
      reader_.emplace(std::string_view(bytes_));
  }
  platform::TextReader& reader() { return *reader_; }

 private:
  std::string bytes_;
  std::istringstream stream_;
  // Declared last so that it is destroyed first, before the bytes or the stream it reads from. It
  // is optional because its source is chosen in the constructor's body.
  std::optional<platform::TextReader> reader_;
};

// The parameter is true for the stream and false for memory.
class TextReaderTest : public testing::TestWithParam<bool> {};

// The character stays an int until it has been compared with EOF; narrowed earlier, a 0xff byte
// could be taken for the end.
std::string ReadAll(platform::TextReader& in) {
  std::string out;
  for (int c = in.Get(); c != EOF; c = in.Get()) out.push_back(static_cast<char>(c));
  return out;
}

TEST_P(TextReaderTest, LineEndsReadAsDosTextModeDoes) {
  const struct {
    // In "\r\r\n\n" the first CR stays a character, the second joins its LF, and the last LF
    // stands alone, giving "\r\n\n". The row with a zero byte passes its length, 4, since a plain
    // literal would end at the zero.
    std::string bytes, text;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\nb", "a\nb"},
      {"a\rb", "a\rb"},
      {"a\r", "a\r"},
      {"\r\r\n\n", "\r\n\n"},
      {"\r\n\r\n", "\n\n"},
      {std::string("x\0y\xff", 4), std::string("x\0y\xff", 4)},
      {"", ""},
  };
  for (const auto& c : cases) {
    Source source(c.bytes, GetParam());
    EXPECT_EQ(ReadAll(source.reader()), c.text) << "bytes: " << c.bytes;
  }
}

TEST_P(TextReaderTest, HighBytesAreNonNegativeAndEndIsEof) {
  Source source("\xff", GetParam());
  platform::TextReader& in = source.reader();
  EXPECT_EQ(in.Get(), 0xff);
  EXPECT_EQ(in.Get(), EOF);
  // Reading past the end again must still give EOF.
  EXPECT_EQ(in.Get(), EOF);
}

TEST_P(TextReaderTest, PushedBackCharacterComesFirst) {
  Source source("ab", GetParam());
  platform::TextReader& in = source.reader();
  EXPECT_EQ(in.Get(), 'a');
  in.Unget('a');
  in.Unget(EOF);  // ignored
  EXPECT_EQ(in.Get(), 'a');
  EXPECT_EQ(in.Get(), 'b');
  EXPECT_EQ(in.Get(), EOF);
  // Pushing back works even after the end was reached, and with a character that was never read.
  in.Unget('\n');
  EXPECT_EQ(in.Get(), '\n');
}

std::vector<std::string> PiecesOf(const std::string& bytes, size_t buffer_size, bool stream) {
  Source source(bytes, stream);
  platform::TextReader& in = source.reader();
  std::vector<std::string> pieces;
  std::string piece;
  while (in.ReadLinePiece(piece, buffer_size)) pieces.push_back(piece);
  // The call that reports the end must also clear the piece, not leave the last line in it.
  EXPECT_TRUE(piece.empty());
  return pieces;
}

TEST_P(TextReaderTest, LinePiecesFollowFgets) {
  const auto Pieces = [this](const std::string& bytes, size_t buffer_size) {
    return PiecesOf(bytes, buffer_size, GetParam());
  };
  const std::string line252(252, 'q');
  const std::string line253(253, 'q');
  using V = std::vector<std::string>;
  EXPECT_EQ(Pieces("ab\r\ncd\n\nlast", 80), (V{"ab\n", "cd\n", "\n", "last"}));
  EXPECT_EQ(Pieces("", 80), V{});
  // A buffer of 254 holds 253 characters: a 252-character line with its line end, whole.
  EXPECT_EQ(Pieces(line252 + "\r\n", 254), (V{line252 + "\n"}));
  // One byte less leaves room for 252 characters, so the line fills the buffer and its CR LF
  // follows as a piece of its own, already reduced to "\n".
  EXPECT_EQ(Pieces(line252 + "\r\n", 253), (V{line252, "\n"}));
  EXPECT_EQ(Pieces(line253 + "\n", 253), (V{line253.substr(0, 252), "q\n"}));
  EXPECT_EQ(Pieces("abcdefg\n", 4), (V{"abc", "def", "g\n"}));
  EXPECT_EQ(Pieces("ab\n", 2), (V{"a", "b", "\n"}));
  // With room for the terminator at most, no piece can hold a character. The reader must report
  // the end at once, or the loop in PiecesOf would collect empty pieces forever.
  EXPECT_EQ(Pieces("ab\n", 1), V{});
  EXPECT_EQ(Pieces("ab\n", 0), V{});
}

INSTANTIATE_TEST_SUITE_P(Sources, TextReaderTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Stream" : "Memory");
                         });

}  // namespace
