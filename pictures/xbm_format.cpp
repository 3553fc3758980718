// The X bitmap, read as a short C text:
//   #define NAME_width 16
//   #define NAME_height 32
//   (other #defines, such as NAME_x_hot, are ignored)
//   static unsigned char NAME_bits[] = { 0x01, 0x80, ... };   or  static short ... (X10)
// Each row is 2 bytes (or one short); bit 0 of each is the leftmost of its pixels. Values are
// C numbers: hexadecimal with 0x, or decimal. C comments may stand anywhere between tokens.
#include "pictures/xbm_format.h"

#include <cstddef>
#include <cstdint>

namespace pictures {

namespace {

bool IsIdentStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsIdentChar(char c) {
  return IsIdentStart(c) || IsDigit(c);
}
bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

uint8_t ReverseBits(uint8_t b) {
  b = static_cast<uint8_t>((b & 0xf0) >> 4 | (b & 0x0f) << 4);
  b = static_cast<uint8_t>((b & 0xcc) >> 2 | (b & 0x33) << 2);
  return static_cast<uint8_t>((b & 0xaa) >> 1 | (b & 0x55) << 1);
}

// Tokens of C text: identifiers, numbers (digits and the letters and digits after them, so
// "0x1f" is one token), and single other characters. White space and comments separate them.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}
  std::string_view Next() {
    SkipSpace();
    if (at_ >= text_.size()) return {};
    const size_t start = at_;
    if (IsIdentChar(text_[at_])) {
      while (at_ < text_.size() && IsIdentChar(text_[at_])) ++at_;
    } else {
      ++at_;
    }
    return text_.substr(start, at_ - start);
  }

 private:
  void SkipSpace() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        ++at_;
      } else if (text_.substr(at_, 2) == "/*") {
        const size_t end = text_.find("*/", at_ + 2);
        at_ = end == std::string_view::npos ? text_.size() : end + 2;
      } else {
        break;
      }
    }
  }
  std::string_view text_;
  size_t at_ = 0;
};

enum class Number { kRead, kMalformed, kTooLarge };

// A C number token: 0x and hexadecimal digits, or decimal digits, no larger than `largest`.
// Bounded before each step, so that no number wraps around to a small one (0x100000010 is not
// 16); a number too large is told from one malformed only once all its digits are seen.
Number ReadNumber(std::string_view token, uint32_t largest, uint32_t& value) {
  if (token.empty() || !IsDigit(token[0])) return Number::kMalformed;
  uint32_t base = 10;
  if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    base = 16;
    token.remove_prefix(2);
  }
  value = 0;
  bool too_large = false;
  for (char c : token) {
    uint32_t digit;
    if (IsDigit(c))
      digit = static_cast<uint32_t>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = static_cast<uint32_t>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = static_cast<uint32_t>(c - 'A' + 10);
    else
      return Number::kMalformed;
    if (too_large || value > (largest - digit) / base) {
      too_large = true;
      continue;
    }
    value = value * base + digit;
  }
  return too_large ? Number::kTooLarge : Number::kRead;
}

}  // namespace

Decoded DecodeXbm(std::string_view text) {
  Lexer in(text);
  long long width = -1, height = -1;
  std::string_view token = in.Next();
  // The #defines, up to the declaration of the bits.
  while (token == "#") {
    if (in.Next() != "define") return Refused("an X bitmap with a # line other than #define");
    const std::string_view name = in.Next();
    const std::string_view number = in.Next();
    uint32_t value = 0;
    const bool is_width = EndsWith(name, "_width"), is_height = EndsWith(name, "_height");
    if (is_width || is_height) {
      const Number read = ReadNumber(number, 1'000'000'000, value);
      if (read != Number::kRead)
        return Refused("an X bitmap whose " + std::string(is_width ? "width" : "height") +
                       (read == Number::kTooLarge ? " is too large" : " is not a number"));
      (is_width ? width : height) = value;
    }
    token = in.Next();
  }
  if (width < 0 || height < 0) return Refused("not an X bitmap (no width and height defines)");
  if (width != kIconWidth || height != kIconHeight) return WrongSize(width, height);

  // static unsigned char NAME_bits[] = {   (or short), the words before "[" in any order.
  bool shorts = false, typed = false;
  while (!token.empty() && token != "[") {
    if (token == "short") shorts = typed = true;
    if (token == "char") typed = true;
    token = in.Next();
  }
  if (!typed || in.Next() != "]" || in.Next() != "=" || in.Next() != "{")
    return Refused("an X bitmap without its array of bits");

  const int needed = shorts ? kIconHeight : 2 * kIconHeight;
  const uint32_t largest = shorts ? 0xffff : 0xff;
  uint32_t values[2 * kIconHeight] = {};
  for (int i = 0; i < needed; ++i) {
    token = in.Next();
    if (i > 0 && token == ",") token = in.Next();
    if (token.empty() || token == "}")
      return Refused("the X bitmap has only " + std::to_string(i) + " of its " +
                     std::to_string(needed) + " values");
    if (ReadNumber(token, largest, values[i]) != Number::kRead)
      return Refused("the X bitmap has a malformed value: " + std::string(token.substr(0, 20)));
  }

  icon::Icon icon;
  for (int row = 0; row < kIconHeight; ++row) {
    const uint32_t low = shorts ? values[row] & 0xff : values[2 * row];
    const uint32_t high = shorts ? values[row] >> 8 : values[2 * row + 1];
    icon::LeftRow(icon, row) = ReverseBits(static_cast<uint8_t>(low));
    icon::RightRow(icon, row) = ReverseBits(static_cast<uint8_t>(high));
  }
  return Accepted(icon);
}

std::string EncodeXbm(const icon::Icon& icon, const std::string& name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "#define " + name + "_width 16\n#define " + name + "_height 32\n\n" +
                    "static unsigned char " + name + "_bits[] = {\n";
  for (int i = 0; i < 2 * kIconHeight; ++i) {
    const int row = i / 2;
    const uint8_t byte =
        ReverseBits(i % 2 == 0 ? icon::LeftRow(icon, row) : icon::RightRow(icon, row));
    out += " 0x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xf];
    out += i == 2 * kIconHeight - 1 ? " };\n" : (i % 12 == 11 ? ",\n" : ",");
  }
  return out;
}

std::string XbmNameOf(std::string_view stem) {
  std::string name;
  for (char c : stem) name += IsIdentChar(c) ? c : '_';
  if (name.empty()) return "icon";
  if (IsDigit(name[0])) name.insert(name.begin(), '_');
  return name;
}

}  // namespace pictures
