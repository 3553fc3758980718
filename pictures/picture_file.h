// A picture file as its name says: the format an extension stands for (.png, .xbm, .pbm, .txt),
// and an icon read from or written in that format. kavconv and kav read and write pictures
// through these, so both take and refuse the same files with the same words.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "pictures/decoded.h"

namespace pictures {

enum class PictureFormat { kPng, kXbm, kPbm, kText };

// By an extension (".png"), or by the extension of a path's last component, letter case
// ignored; none for any other.
std::optional<PictureFormat> PictureFormatOfExtension(std::string_view extension);
std::optional<PictureFormat> PictureFormatOf(std::string_view path);
// The extension a new file of the format gets: ".png", ".xbm", ".pbm", ".txt".
std::string_view ExtensionOf(PictureFormat format);

// Far more than any 16x32 picture needs; a larger file is not read into memory. A reader takes
// one byte more, so that a file too large is still seen to be.
inline constexpr size_t kLargestPictureFile = 16u << 20;

// The bytes of a picture file (at most kLargestPictureFile + 1 of them) as an icon.
Decoded DecodePicture(PictureFormat format, std::string_view bytes);
// The icon in the format: a PNG enlarged `scale` times, an X bitmap's identifiers named after
// the stem of `path`. Empty only when the PNG encoder fails (PngEncoderProblem says why).
std::string EncodePicture(const icon::Icon& icon, PictureFormat format, std::string_view path,
                          int scale = 1);

}  // namespace pictures
