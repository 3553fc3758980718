// Picture files by their extension: one switch over the formats for reading and one for writing.
#include "pictures/picture_file.h"

#include <filesystem>

#include "pictures/pbm_format.h"
#include "pictures/png_format.h"
#include "pictures/text_format.h"
#include "pictures/xbm_format.h"

namespace pictures {

namespace {

// Only a is folded to lower case, and only A to Z, so b must already be lower case: ".PNG" matches
// ".png", but not the other way round.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char lower = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (lower != b[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<PictureFormat> PictureFormatOfExtension(std::string_view extension) {
  // Matching against ExtensionOf keeps each spelling in one place; a new format must join this
  // list too, or its extension is never recognised. The dot counts, so "png" finds nothing.
  for (PictureFormat format :
       {PictureFormat::kPng, PictureFormat::kXbm, PictureFormat::kPbm, PictureFormat::kText})
    if (SameLetters(extension, ExtensionOf(format))) return format;
  return std::nullopt;
}

std::optional<PictureFormat> PictureFormatOf(std::string_view path) {
  // A name that is nothing but ".png" has an empty extension by the filesystem rules, so it gives
  // no format.
  return PictureFormatOfExtension(std::filesystem::path(path).extension().string());
}

std::string_view ExtensionOf(PictureFormat format) {
  switch (format) {
    case PictureFormat::kPng:
      return ".png";
    case PictureFormat::kXbm:
      return ".xbm";
    case PictureFormat::kPbm:
      return ".pbm";
    case PictureFormat::kText:
      // Text leaves the switch for the return below it, which gives the function a result on every
      // path.
      break;
  }
  return ".txt";
}

Decoded DecodePicture(PictureFormat format, std::string_view bytes) {
  // Exactly kLargestPictureFile bytes still pass; the one extra byte a reader may deliver is what
  // trips this.
  if (bytes.size() > kLargestPictureFile) return Refused("too large to be an icon image");
  switch (format) {
    case PictureFormat::kPng:
      return DecodePng(bytes);
    case PictureFormat::kXbm:
      return DecodeXbm(bytes);
    case PictureFormat::kPbm:
      return DecodePbm(bytes);
    case PictureFormat::kText:
      break;
  }
  return DecodeText(bytes);
}

std::string EncodePicture(const icon::Icon& icon, PictureFormat format, std::string_view path,
                          int scale) {
  switch (format) {
    case PictureFormat::kPng:
      return EncodeBilevelPng(ScaledIcon(icon, scale));
    case PictureFormat::kXbm:
      // Only this format uses path: "art/smile.xbm" hands "smile" to XbmNameOf. Likewise scale
      // affects PNG alone.
      return EncodeXbm(icon, XbmNameOf(std::filesystem::path(path).stem().string()));
    case PictureFormat::kPbm:
      return EncodePbm(icon);
    case PictureFormat::kText:
      break;
  }
  return EncodeText(icon);
}

}  // namespace pictures
