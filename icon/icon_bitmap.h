// The one icon the editor holds: 16x32 pixels in two planes of 33 bytes (32 rows and a spare
// byte each), its pixel operations and the eight whole-icon transforms.
#pragma once

#include <cstdint>

namespace icon {

inline constexpr int kPlaneStride = 33;
inline constexpr int kIconBytes = 2 * kPlaneStride;
inline constexpr int kFileRows = 32;  // rows a file, the preview and a load always cover

// Byte (column / 8) * 33 + row, bit PixelMask[column % 8]; bytes 32 and 65 are the spare bytes.
extern uint8_t IconBitmap[kIconBytes];
extern const uint8_t PixelMask[8];
extern int16_t RowCount;

int GetPixel(int16_t column, int16_t row);  // non-zero when set
void SetPixel(int16_t column, int16_t row);
void ClearPixel(int16_t column, int16_t row);

void ShiftLeft();
void ShiftRight();
void ShiftUp();
void ShiftDown();
void MirrorLeftRight();
void FlipTopBottom();
void Invert();
void Clear();

// Rows 0 to 31 of both planes to 0, the spare bytes left alone (before a load).
void ClearRowsBeforeLoad();

}  // namespace icon
