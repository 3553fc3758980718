// The icon source file through the icon library: its reader fills an icon bitmap, its writer
// formats one; this file only moves the pixels between that bitmap and the converter's.
#include "converter/icon_source_format.h"

#include "icon/icon_bitmap.h"
#include "icon/text_reader.h"
#include "platform/dos_files.h"

namespace converter {

namespace {

IconPixels FromBitmap() {
  IconPixels pixels;
  for (int row = 0; row < kIconHeight; ++row)
    pixels.SetRow(row, icon::IconBitmap[row], icon::IconBitmap[icon::kPlaneStride + row]);
  return pixels;
}

void ToBitmap(const IconPixels& pixels) {
  icon::ClearRowsBeforeLoad();
  for (int row = 0; row < kIconHeight; ++row) {
    icon::IconBitmap[row] = pixels.LeftByte(row);
    icon::IconBitmap[icon::kPlaneStride + row] = pixels.RightByte(row);
  }
}

}  // namespace

icon::IconFilePath IconSourcePathFor(const std::string& given_path) {
  return icon::FormIconFilePath(platform::UpperCaseFileName(given_path));
}

Decoded ReadIconSource(std::istream& in) {
  icon::ClearRowsBeforeLoad();
  icon::TextReader reader(in);
  if (!icon::FindIconDeclaration(reader))
    return Refused("not an icon file (no IcnT declaration in its first 12 lines)");
  icon::ReadIconValues(reader);
  return Accepted(FromBitmap());
}

std::string IconSourceBytes(const IconPixels& pixels, const std::string& name) {
  ToBitmap(pixels);
  return icon::IconSourceText(name);
}

}  // namespace converter
