// PNG encoding for screenshots. A PNG is the 8-byte signature and chunks (length, type, data,
// CRC-32 of type and data); IDAT holds a zlib stream of the scanlines, each led by a filter
// byte (0, none). The zlib stream here is a 2-byte header, stored deflate blocks of at most
// 65535 bytes (a 5-byte block header each) and the Adler-32 of the scanlines.
#include "platform/hosts/png_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <map>

namespace platform {

namespace {

// Turns a picture of 32-bit pixels into a complete PNG in memory, then writes it out in one go.
// EncodePng first collects the colours to choose between a palette and RGB, builds the scanlines,
// wraps them as a zlib stream and frames the parts with PutChunk, which adds length and checksum.
// The CRC table is built once, at the first checksum.
std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t Adler32(const std::vector<uint8_t>& data) {
  uint32_t a = 1, b = 0;
  for (uint8_t byte : data) {
    // Reducing at every step keeps both sums below 65521, so each fits its 16-bit half of the
    // result. A single zero byte gives a = 1 and b = 1, so 0x00010001.
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutU32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<uint8_t> EncodePng(const uint32_t* rgb, int width, int height) {
  const size_t w = static_cast<size_t>(std::max(width, 0));
  const size_t h = static_cast<size_t>(std::max(height, 0));

  std::map<uint32_t, uint8_t> index_of;
  bool indexed = true;
  for (size_t i = 0; i < w * h && indexed; ++i) {
    // The top byte is dropped, so pixels that differ only there share one palette entry.
    const uint32_t c = rgb[i] & 0xFFFFFF;
    if (index_of.count(c) == 0) {
      // An index is one byte, 0 to 255, so a 257th colour ends the scan and the picture goes out
      // as RGB.
      if (index_of.size() == 256)
        indexed = false;
      else
        index_of.emplace(c, static_cast<uint8_t>(index_of.size()));
    }
  }
  // A palette needs at least one entry, even for a picture without pixels.
  if (index_of.empty()) index_of.emplace(0, 0);

  std::vector<uint8_t> raw;
  raw.reserve(h * (1 + w * (indexed ? 1 : 3)));
  for (size_t y = 0; y < h; ++y) {
    raw.push_back(0);
    for (size_t x = 0; x < w; ++x) {
      const uint32_t c = rgb[y * w + x] & 0xFFFFFF;
      if (indexed) {
        raw.push_back(index_of[c]);
      } else {
        raw.push_back(static_cast<uint8_t>(c >> 16));
        raw.push_back(static_cast<uint8_t>(c >> 8));
        raw.push_back(static_cast<uint8_t>(c));
      }
    }
  }

  std::vector<uint8_t> z = {0x78, 0x01};
  size_t pos = 0;
  // Runs once even without scanlines, since the stream needs a final block. 70000 bytes make a
  // block of 65535 with flag 0 and one of 4465 with flag 1.
  do {
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    const bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    // The length and its complement go low byte first, unlike PutU32: 4465 (0x1171) is written as
    // 71 11 8E EE.
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
             raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  } while (pos < raw.size());
  PutU32(z, Adler32(raw));

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutU32(ihdr, static_cast<uint32_t>(w));
  PutU32(ihdr, static_cast<uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(indexed ? 3 : 2), 0, 0, 0});
  PutChunk(png, "IHDR", ihdr);
  if (indexed) {
    std::vector<uint8_t> plte(index_of.size() * 3);
    // The map runs in colour order but indexes follow first appearance, so each entry is placed by
    // its index, not appended.
    for (const auto& [colour, index] : index_of) {
      plte[index * 3u] = static_cast<uint8_t>(colour >> 16);
      plte[index * 3u + 1] = static_cast<uint8_t>(colour >> 8);
      plte[index * 3u + 2] = static_cast<uint8_t>(colour);
    }
    PutChunk(png, "PLTE", plte);
  }
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});
  return png;
}

bool WritePngFile(const std::string& path, const uint32_t* rgb, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  const std::vector<uint8_t> png = EncodePng(rgb, width, height);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Buffered bytes may be written only at the close, so its failure counts too; the file is closed
  // even after a short write.
  const bool closed = std::fclose(f) == 0;
  return written && closed;
}

}  // namespace platform
