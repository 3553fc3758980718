// Reading a file the way a DOS text-mode stream does: CR LF reads as one '\n', one character
// of push-back, and line reads in pieces no longer than a buffer.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace platform {

class TextReader {
 public:
  // Reads bytes held in memory (a file as read whole, up to what its format can need); they
  // must outlive the reader. A program that reads only such bytes links no stream code.
  explicit TextReader(std::string_view bytes);
  // Reads a stream as it goes, a byte at a time (dos_text_reader_stream.cpp).
  explicit TextReader(std::istream& in);
  // A copy would read from the other reader's buffer.
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  int Get();          // the next character, or EOF (-1)
  void Unget(int c);  // pushes back one character (EOF is ignored)
  // As fgets with a buffer of buffer_size: up to buffer_size - 1 characters, stopping after a
  // line end. False when nothing was read (end of file).
  bool ReadLinePiece(std::string& piece, size_t buffer_size);

 private:
  static constexpr int kNothingPushedBack = -2;  // EOF is -1, characters 0-255
  static bool RefillFromStream(TextReader& reader);
  // The next byte, or EOF; Peek leaves it to be read.
  int NextByte() {
    return at_ < bytes_.size() || Refill() ? static_cast<unsigned char>(bytes_[at_++]) : -1;
  }
  int PeekByte() {
    return at_ < bytes_.size() || Refill() ? static_cast<unsigned char>(bytes_[at_]) : -1;
  }
  bool Refill() { return refill_ != nullptr && refill_(*this); }

  std::string_view bytes_;
  size_t at_ = 0;
  // Only a reader of a stream refills: it reads the next byte into stream_byte_.
  bool (*refill_)(TextReader&) = nullptr;
  std::istream* stream_ = nullptr;
  char stream_byte_ = 0;
  int pushed_back_ = kNothingPushedBack;
};

}  // namespace platform
