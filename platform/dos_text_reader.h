// Reading a file the way a DOS text-mode stream does: CR LF reads as one '\n', one character
// of push-back, and line reads in pieces no longer than a buffer.
#pragma once

#include <istream>
#include <string>

namespace platform {

class TextReader {
 public:
  explicit TextReader(std::istream& in);
  int Get();          // the next character, or EOF (-1)
  void Unget(int c);  // pushes back one character (EOF is ignored)
  // As fgets with a buffer of buffer_size: up to buffer_size - 1 characters, stopping after a
  // line end. False when nothing was read (end of file).
  bool ReadLinePiece(std::string& piece, size_t buffer_size);

 private:
  static constexpr int kNothingPushedBack = -2;  // EOF is -1, characters 0-255
  std::istream& in_;
  int pushed_back_ = kNothingPushedBack;
};

}  // namespace platform
