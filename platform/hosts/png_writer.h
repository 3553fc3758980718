// A small PNG encoder of our own for screenshots: uncompressed (stored) deflate blocks, so the
// output is byte-for-byte the same for the same picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Encodes width x height 0xRRGGBB pixels as a PNG: indexed colour when the picture has at most
// 256 colours (a 16-colour screen always does), else 8-bit RGB.
std::vector<uint8_t> EncodePng(const uint32_t* rgb, int width, int height);

// Writes the PNG to path; false (and no claim of success) when the file cannot be written.
bool WritePngFile(const std::string& path, const uint32_t* rgb, int width, int height);

}  // namespace platform
