// The text-mode reader: CR LF is one line end, a lone LF too, a lone CR is a character; line
// pieces as fgets cuts them.
#include "platform/dos_text_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadAll(platform::TextReader& in) {
  std::string out;
  for (int c = in.Get(); c != EOF; c = in.Get()) out.push_back(static_cast<char>(c));
  return out;
}

TEST(TextReaderTest, LineEndsReadAsDosTextModeDoes) {
  const struct {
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
    std::istringstream stream(c.bytes);
    platform::TextReader in(stream);
    EXPECT_EQ(ReadAll(in), c.text) << "bytes: " << c.bytes;
  }
}

TEST(TextReaderTest, HighBytesAreNonNegativeAndEndIsEof) {
  std::istringstream stream("\xff");
  platform::TextReader in(stream);
  EXPECT_EQ(in.Get(), 0xff);
  EXPECT_EQ(in.Get(), EOF);
  EXPECT_EQ(in.Get(), EOF);
}

TEST(TextReaderTest, PushedBackCharacterComesFirst) {
  std::istringstream stream("ab");
  platform::TextReader in(stream);
  EXPECT_EQ(in.Get(), 'a');
  in.Unget('a');
  in.Unget(EOF);  // ignored
  EXPECT_EQ(in.Get(), 'a');
  EXPECT_EQ(in.Get(), 'b');
  EXPECT_EQ(in.Get(), EOF);
  in.Unget('\n');
  EXPECT_EQ(in.Get(), '\n');
}

std::vector<std::string> Pieces(const std::string& bytes, size_t buffer_size) {
  std::istringstream stream(bytes);
  platform::TextReader in(stream);
  std::vector<std::string> pieces;
  std::string piece;
  while (in.ReadLinePiece(piece, buffer_size)) pieces.push_back(piece);
  EXPECT_TRUE(piece.empty());
  return pieces;
}

TEST(TextReaderTest, LinePiecesFollowFgets) {
  const std::string line252(252, 'q');
  const std::string line253(253, 'q');
  using V = std::vector<std::string>;
  EXPECT_EQ(Pieces("ab\r\ncd\n\nlast", 80), (V{"ab\n", "cd\n", "\n", "last"}));
  EXPECT_EQ(Pieces("", 80), V{});
  // A buffer of 254 holds 253 characters: a 252-character line with its line end, whole.
  EXPECT_EQ(Pieces(line252 + "\r\n", 254), (V{line252 + "\n"}));
  EXPECT_EQ(Pieces(line252 + "\r\n", 253), (V{line252, "\n"}));
  EXPECT_EQ(Pieces(line253 + "\n", 253), (V{line253.substr(0, 252), "q\n"}));
  EXPECT_EQ(Pieces("abcdefg\n", 4), (V{"abc", "def", "g\n"}));
  EXPECT_EQ(Pieces("ab\n", 2), (V{"a", "b", "\n"}));
  EXPECT_EQ(Pieces("ab\n", 1), V{});
  EXPECT_EQ(Pieces("ab\n", 0), V{});
}

}  // namespace
