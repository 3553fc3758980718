// The scanf-style matcher: walks the format one directive at a time over a TextReader.
// Like the C library's formatted input, a directive that does not match pushes the offending
// character back and ends the read, so the next read starts at that very character. Unlike it,
// numbers of any width keep their low bits (modulo 2^32), which the icon readers rely on.
#include "platform/dos/scanf_style_read.h"

#include <cstdio>
#include <limits>

namespace platform {

namespace {

bool IsSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int HexDigitValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int DecimalDigitValue(int c) {
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

// Skips white space and returns the first other character (consumed), or EOF.
int SkipSpace(TextReader& in) {
  int c = in.Get();
  while (IsSpace(c)) c = in.Get();
  return c;
}

enum class Outcome { Stored, Mismatch, InputEnded };

// Reads the digits of one number whose first character `c` has been taken already.
// The magnitude is kept exact up to 2^64 (saturating above), its low 32 bits always exact.
Outcome ReadNumber(TextReader& in, int c, int base, bool allow_sign, ScanValue& out) {
  const auto digit_value = base == 16 ? HexDigitValue : DecimalDigitValue;
  bool negative = false;
  if (allow_sign && (c == '-' || c == '+')) {
    negative = c == '-';
    c = in.Get();
  }
  if (digit_value(c) < 0) {
    in.Unget(c);
    return c == EOF ? Outcome::InputEnded : Outcome::Mismatch;
  }
  uint32_t low_bits = 0;
  uint64_t magnitude = 0;
  bool saturated = false;
  const uint64_t limit = std::numeric_limits<uint64_t>::max();
  for (int d = digit_value(c); d >= 0; d = digit_value(c)) {
    low_bits = low_bits * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
    if (!saturated) {
      if (magnitude > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) {
        saturated = true;
        magnitude = limit;
      } else {
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
      }
    }
    c = in.Get();
  }
  in.Unget(c);

  const uint64_t int64_max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (negative) {
    out.bits = 0u - low_bits;
    out.value = magnitude > int64_max ? std::numeric_limits<int64_t>::min()
                                      : -static_cast<int64_t>(magnitude);
  } else {
    out.bits = low_bits;
    out.value = magnitude > int64_max ? std::numeric_limits<int64_t>::max()
                                      : static_cast<int64_t>(magnitude);
  }
  if (base == 10) {
    out.out_of_range = out.value < std::numeric_limits<int32_t>::min() ||
                       out.value > std::numeric_limits<int32_t>::max();
  } else {
    out.out_of_range = magnitude > std::numeric_limits<uint32_t>::max();
  }
  return Outcome::Stored;
}

}  // namespace

int ScanFormatted(TextReader& in, std::string_view format, std::span<ScanValue> values) {
  int stored = 0;
  // -1 only when the input ends before the first conversion, as the C library counts it.
  auto input_ended = [&stored] { return stored == 0 ? -1 : stored; };

  for (size_t i = 0; i < format.size(); ++i) {
    const int f = static_cast<unsigned char>(format[i]);
    if (IsSpace(f)) {
      // One directive for the whole run of white space; it never fails.
      while (i + 1 < format.size() && IsSpace(static_cast<unsigned char>(format[i + 1]))) ++i;
      in.Unget(SkipSpace(in));
      continue;
    }
    if (f == '%' && i + 1 < format.size() && format[i + 1] != '%') {
      const char conversion = format[++i];
      if (conversion != 'x' && conversion != 'd') return stored;  // not ours: stop quietly
      if (static_cast<size_t>(stored) >= values.size()) return stored;
      const int c = SkipSpace(in);
      if (c == EOF) return input_ended();
      ScanValue value;
      const Outcome outcome = conversion == 'x' ? ReadNumber(in, c, 16, false, value)
                                                : ReadNumber(in, c, 10, true, value);
      if (outcome == Outcome::InputEnded) return input_ended();
      if (outcome == Outcome::Mismatch) return stored;
      values[static_cast<size_t>(stored++)] = value;
      continue;
    }
    // A literal character; "%%" is a literal percent sign after optional white space.
    int c;
    if (f == '%') {
      ++i;
      c = SkipSpace(in);
    } else {
      c = in.Get();
    }
    if (c == EOF) return input_ended();
    if (c != f) {
      in.Unget(c);
      return stored;
    }
  }
  return stored;
}

}  // namespace platform
