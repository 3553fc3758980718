// An icon: 16x32 pixels in two planes of 33 bytes (32 rows and a spare byte each), its pixel
// operations and the eight whole-icon transforms. Every operation takes the icon it works on;
// the library holds no icon of its own (the editor keeps its one IconBitmap in its own state).
//
//   icon::Icon picture;                    // all clear
//   icon::SetPixel(picture, 3, 17);        // column 3, row 17
//   icon::MirrorLeftRight(picture);        // column 3 goes to column 12
//   icon::GetPixel(picture, 12, 17) != 0   // true
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace icon {

inline constexpr int kPlaneStride = 33;
inline constexpr int kIconBytes = 2 * kPlaneStride;
inline constexpr int kFileRows = 32;  // rows a file, the preview and a load always cover

// Byte (column / 8) * 33 + row, bit PixelMask[column % 8]; bytes 32 and 65 are the spare bytes,
// which only a reader's 16-bit store after row 31 ever writes.
struct Icon {
  std::array<uint8_t, kIconBytes> bytes{};
  friend bool operator==(const Icon&, const Icon&) = default;
};

extern const uint8_t PixelMask[8];

// Row r of the left plane (columns 0-7) or of the right plane (columns 8-15).
inline uint8_t& LeftRow(Icon& icon, int row) {
  return icon.bytes[static_cast<size_t>(row)];
}
inline uint8_t& RightRow(Icon& icon, int row) {
  return icon.bytes[static_cast<size_t>(kPlaneStride + row)];
}
inline uint8_t LeftRow(const Icon& icon, int row) {
  return icon.bytes[static_cast<size_t>(row)];
}
inline uint8_t RightRow(const Icon& icon, int row) {
  return icon.bytes[static_cast<size_t>(kPlaneStride + row)];
}

// The byte of file value 0-63, in a file's order: left plane rows 0-31, then right plane rows 0-31.
inline size_t ByteOfFileValue(int value_index) {
  return static_cast<size_t>((value_index / kFileRows) * kPlaneStride + value_index % kFileRows);
}

// Column 0-15, row 0-31; neither is checked (the caller keeps them in range).
// Inline, as it is read once for every pixel of every preview the editor draws.
inline int GetPixel(const Icon& icon, int16_t column, int16_t row) {  // non-zero when set
  return icon.bytes[static_cast<size_t>((column / 8) * kPlaneStride + row)] & PixelMask[column % 8];
}
void SetPixel(Icon& icon, int16_t column, int16_t row);
void ClearPixel(Icon& icon, int16_t column, int16_t row);

// Each acts on rows 0 to row_count - 1 of both planes (row_count 0-32), never on a spare byte.
void ShiftLeft(Icon& icon, int16_t row_count = kFileRows);
void ShiftRight(Icon& icon, int16_t row_count = kFileRows);
void ShiftUp(Icon& icon, int16_t row_count = kFileRows);
void ShiftDown(Icon& icon, int16_t row_count = kFileRows);
void MirrorLeftRight(Icon& icon, int16_t row_count = kFileRows);
void FlipTopBottom(Icon& icon, int16_t row_count = kFileRows);
void Invert(Icon& icon, int16_t row_count = kFileRows);
void Clear(Icon& icon, int16_t row_count = kFileRows);
using Transform = void (*)(Icon& icon, int16_t row_count);

// Rows 0 to 31 of both planes to 0, the spare bytes left alone (before a load).
void ClearRowsBeforeLoad(Icon& icon);

}  // namespace icon
