// An icon's pixel operations and the eight whole-icon transforms. Two planes of 33 bytes: rows
// 0-31 of columns 0-7, a spare byte, then the same for columns 8-15. The transforms touch rows
// 0 to row_count - 1 only, never a spare byte.
#include "icon/icon_bitmap.h"

namespace icon {

const uint8_t PixelMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

namespace {

size_t RowByteIndex(int16_t column, int16_t row) {
  return static_cast<size_t>((column / 8) * kPlaneStride + row);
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

void SetPixel(Icon& icon, int16_t column, int16_t row) {
  icon.bytes[RowByteIndex(column, row)] |= PixelMask[column % 8];
}

void ClearPixel(Icon& icon, int16_t column, int16_t row) {
  icon.bytes[RowByteIndex(column, row)] &= static_cast<uint8_t>(~PixelMask[column % 8]);
}

void ShiftLeft(Icon& icon, int16_t row_count) {
  for (int r = 0; r < row_count; ++r) {
    uint8_t& left = LeftRow(icon, r);
    uint8_t& right = RightRow(icon, r);
    left = static_cast<uint8_t>(left << 1);
    if (right & PixelMask[0]) left |= PixelMask[7];
    right = static_cast<uint8_t>(right << 1);
  }
}

void ShiftRight(Icon& icon, int16_t row_count) {
  // The right half moves first, so the carry test below still sees column 7.
  for (int r = 0; r < row_count; ++r) {
    uint8_t& left = LeftRow(icon, r);
    uint8_t& right = RightRow(icon, r);
    right = static_cast<uint8_t>(right >> 1);
    if (left & PixelMask[7]) right |= PixelMask[0];
    left = static_cast<uint8_t>(left >> 1);
  }
}

void ShiftUp(Icon& icon, int16_t row_count) {
  if (row_count < 1) return;
  for (int r = 0; r <= row_count - 2; ++r) {
    LeftRow(icon, r) = LeftRow(icon, r + 1);
    RightRow(icon, r) = RightRow(icon, r + 1);
  }
  RightRow(icon, row_count - 1) = 0;
  LeftRow(icon, row_count - 1) = 0;
}

void ShiftDown(Icon& icon, int16_t row_count) {
  if (row_count < 1) return;
  for (int r = row_count - 1; r >= 1; --r) {
    LeftRow(icon, r) = LeftRow(icon, r - 1);
    RightRow(icon, r) = RightRow(icon, r - 1);
  }
  RightRow(icon, 0) = 0;
  LeftRow(icon, 0) = 0;
}

void MirrorLeftRight(Icon& icon, int16_t row_count) {
  for (int r = 0; r < row_count; ++r) {
    uint8_t& left = LeftRow(icon, r);
    uint8_t& right = RightRow(icon, r);
    const uint8_t old_left = left;
    left = ReverseBits(right);
    right = ReverseBits(old_left);
  }
}

void FlipTopBottom(Icon& icon, int16_t row_count) {
  uint8_t scratch[2][kFileRows] = {};
  int k = row_count - 1;
  for (int r = 0; r < row_count; ++r, --k) {
    scratch[0][k] = LeftRow(icon, r);
    scratch[1][k] = RightRow(icon, r);
  }
  for (int r = 0; r < row_count; ++r) {
    LeftRow(icon, r) = scratch[0][r];
    RightRow(icon, r) = scratch[1][r];
  }
}

void Invert(Icon& icon, int16_t row_count) {
  for (int r = 0; r < row_count; ++r) {
    LeftRow(icon, r) ^= 0xFF;
    RightRow(icon, r) ^= 0xFF;
  }
}

void Clear(Icon& icon, int16_t row_count) {
  for (int r = 0; r < row_count; ++r) {
    LeftRow(icon, r) = 0;
    RightRow(icon, r) = 0;
  }
}

void ClearRowsBeforeLoad(Icon& icon) {
  Clear(icon, kFileRows);
}

}  // namespace icon
