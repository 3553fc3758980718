// Reading a file the way a DOS text-mode stream does: CR LF becomes one '\n', a lone LF is a
// line end as well, a lone CR stays an ordinary character.
#include "platform/dos/dos_text_reader.h"

#include <cstdio>

namespace platform {

TextReader::TextReader(std::string_view bytes) : bytes_(bytes) {}

int TextReader::Get() {
  if (pushed_back_ != kNothingPushedBack) {
    const int c = pushed_back_;
    pushed_back_ = kNothingPushedBack;
    return c;
  }
  const int c = NextByte();
  if (c < 0) return EOF;
  // Look one byte ahead: only a CR directly before an LF is part of a line end.
  if (c == '\r' && PeekByte() == '\n') {
    ++at_;
    return '\n';
  }
  return c;
}

void TextReader::Unget(int c) {
  if (c == EOF) return;
  pushed_back_ = c;
}

bool TextReader::ReadLinePiece(std::string& piece, size_t buffer_size) {
  piece.clear();
  // A buffer of one holds only the terminator: like a failed read, so callers cannot loop.
  if (buffer_size < 2) return false;
  while (piece.size() < buffer_size - 1) {
    const int c = Get();
    if (c == EOF) break;
    piece.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !piece.empty();
}

}  // namespace platform
