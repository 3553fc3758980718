// netpbm's bitmap. Both forms start with a magic ("P1" or "P4"), then the width and the height
// as decimal numbers, separated by white space, with "#" comments to the end of a line allowed
// between them. P1 then holds one "0" (white) or "1" (black) per pixel, white space between
// them optional; P4 holds, after exactly one white-space character, the rows packed 8 pixels a
// byte, the leftmost in the top bit, each row padded to whole bytes. Black is a set pixel.
#include "pictures/pbm_format.h"

#include <cstddef>

namespace pictures {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

class Scanner {
 public:
  explicit Scanner(std::string_view bytes) : bytes_(bytes) {}

  // White space and comments, as the header allows them.
  void SkipSpaceAndComments() {
    while (at_ < bytes_.size()) {
      if (bytes_[at_] == '#') {
        while (at_ < bytes_.size() && bytes_[at_] != '\n' && bytes_[at_] != '\r') ++at_;
      } else if (IsSpace(bytes_[at_])) {
        ++at_;
      } else {
        break;
      }
    }
  }
  // A decimal number of the header; false when there is none. Large values saturate.
  bool Number(long long& value) {
    SkipSpaceAndComments();
    const size_t start = at_;
    value = 0;
    while (at_ < bytes_.size() && bytes_[at_] >= '0' && bytes_[at_] <= '9') {
      if (value < 1'000'000'000) value = value * 10 + (bytes_[at_] - '0');
      ++at_;
    }
    return at_ > start;
  }
  bool AtEnd() const { return at_ >= bytes_.size(); }
  char Next() { return bytes_[at_++]; }
  size_t Left() const { return bytes_.size() - at_; }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

}  // namespace

Decoded DecodePbm(std::string_view bytes) {
  if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '1' && bytes[1] != '4'))
    return Refused("not a PBM bitmap (it does not start with P1 or P4)");
  const bool plain = bytes[1] == '1';
  Scanner in(bytes.substr(2));
  long long width = 0, height = 0;
  if (!in.Number(width) || !in.Number(height)) return Refused("a PBM bitmap without its size");
  if (width != kIconWidth || height != kIconHeight) return WrongSize(width, height);

  icon::Icon icon;
  if (plain) {
    for (int row = 0; row < kIconHeight; ++row) {
      for (int column = 0; column < kIconWidth; ++column) {
        in.SkipSpaceAndComments();
        if (in.AtEnd()) return Refused("the PBM bitmap ends before its last pixel");
        const char c = in.Next();
        if (c != '0' && c != '1')
          return Refused("the PBM bitmap has a character other than 0 or 1 among its pixels");
        if (c == '1') icon::SetPixel(icon, column, row);
      }
    }
    return Accepted(icon);
  }
  // One white-space character ends the header of the raw form; the rows follow at once.
  if (in.AtEnd() || !IsSpace(in.Next())) return Refused("a PBM bitmap with a malformed header");
  if (in.Left() < 2u * kIconHeight) return Refused("the PBM bitmap ends before its last row");
  for (int row = 0; row < kIconHeight; ++row) {
    icon::LeftRow(icon, row) = static_cast<uint8_t>(in.Next());
    icon::RightRow(icon, row) = static_cast<uint8_t>(in.Next());
  }
  return Accepted(icon);
}

std::string EncodePbm(const icon::Icon& icon) {
  std::string out = "P4\n16 32\n";
  for (int row = 0; row < kIconHeight; ++row) {
    out += static_cast<char>(icon::LeftRow(icon, row));
    out += static_cast<char>(icon::RightRow(icon, row));
  }
  return out;
}

}  // namespace pictures
