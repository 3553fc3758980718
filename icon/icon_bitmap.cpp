// The one program-wide icon, its pixel operations and the eight whole-icon transforms.
// Two planes of 33 bytes: rows 0-31 of columns 0-7, a spare byte, then the same for columns
// 8-15. The transforms touch rows 0 to RowCount - 1 only, never a spare byte.
#include "icon/icon_bitmap.h"

namespace icon {

uint8_t IconBitmap[kIconBytes] = {};
const uint8_t PixelMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
int16_t RowCount = 32;

namespace {

uint8_t& Left(int row) {
  return IconBitmap[row];
}
uint8_t& Right(int row) {
  return IconBitmap[kPlaneStride + row];
}

uint8_t& RowByte(int16_t column, int16_t row) {
  return IconBitmap[(column / 8) * kPlaneStride + row];
}

// Eight mask tests per byte, as the mirror has always done it.
uint8_t ReverseBits(uint8_t b) {
  uint8_t result = 0;
  for (int i = 0; i < 8; ++i) {
    if (b & PixelMask[i]) result |= PixelMask[7 - i];
  }
  return result;
}

}  // namespace

int GetPixel(int16_t column, int16_t row) {
  return RowByte(column, row) & PixelMask[column % 8];
}

void SetPixel(int16_t column, int16_t row) {
  RowByte(column, row) |= PixelMask[column % 8];
}

void ClearPixel(int16_t column, int16_t row) {
  RowByte(column, row) &= static_cast<uint8_t>(~PixelMask[column % 8]);
}

void ShiftLeft() {
  for (int r = 0; r < RowCount; ++r) {
    Left(r) = static_cast<uint8_t>(Left(r) << 1);
    if (Right(r) & PixelMask[0]) Left(r) |= PixelMask[7];
    Right(r) = static_cast<uint8_t>(Right(r) << 1);
  }
}

void ShiftRight() {
  // The right half moves first, so the carry test below still sees column 7.
  for (int r = 0; r < RowCount; ++r) {
    Right(r) = static_cast<uint8_t>(Right(r) >> 1);
    if (Left(r) & PixelMask[7]) Right(r) |= PixelMask[0];
    Left(r) = static_cast<uint8_t>(Left(r) >> 1);
  }
}

void ShiftUp() {
  if (RowCount < 1) return;
  for (int r = 0; r <= RowCount - 2; ++r) {
    Left(r) = Left(r + 1);
    Right(r) = Right(r + 1);
  }
  Right(RowCount - 1) = 0;
  Left(RowCount - 1) = 0;
}

void ShiftDown() {
  if (RowCount < 1) return;
  for (int r = RowCount - 1; r >= 1; --r) {
    Left(r) = Left(r - 1);
    Right(r) = Right(r - 1);
  }
  Right(0) = 0;
  Left(0) = 0;
}

void MirrorLeftRight() {
  for (int r = 0; r < RowCount; ++r) {
    const uint8_t left = Left(r);
    Left(r) = Right(r);
    Right(r) = left;
    Left(r) = ReverseBits(Left(r));
    Right(r) = ReverseBits(Right(r));
  }
}

void FlipTopBottom() {
  uint8_t scratch[2][kFileRows] = {};
  int k = RowCount - 1;
  for (int r = 0; r < RowCount; ++r, --k) {
    scratch[0][k] = Left(r);
    scratch[1][k] = Right(r);
  }
  for (int r = 0; r < RowCount; ++r) {
    Left(r) = scratch[0][r];
    Right(r) = scratch[1][r];
  }
}

void Invert() {
  for (int r = 0; r < RowCount; ++r) {
    Left(r) ^= 0xFF;
    Right(r) ^= 0xFF;
  }
}

void Clear() {
  for (int r = 0; r < RowCount; ++r) {
    Left(r) = 0;
    Right(r) = 0;
  }
}

void ClearRowsBeforeLoad() {
  for (int r = 0; r < kFileRows; ++r) {
    Left(r) = 0;
    Right(r) = 0;
  }
}

}  // namespace icon
