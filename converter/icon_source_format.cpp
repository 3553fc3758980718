// The icon source file through the icon library's own reader and writer, with the name rule of
// kav's Load and Save as.
#include "converter/icon_source_format.h"

#include "platform/dos/dos_files.h"

namespace converter {

namespace {
constexpr int kIconValues = 2 * icon::kFileRows;  // a value for each row of each half
}  // namespace

icon::IconFilePath IconSourcePathFor(const std::string& given_path) {
  return icon::FormIconFilePath(platform::UpperCaseFileName(given_path));
}

pictures::Decoded ReadIconSource(std::istream& in) {
  platform::TextReader reader(in);
  return ReadIconSource(reader);
}

pictures::Decoded ReadIconSource(platform::TextReader& in) {
  icon::Icon loaded{};
  if (!icon::FindIconDeclaration(in))
    return pictures::Refused("not an icon file (no IcnT declaration in its first 12 lines)");
  // An icon read in part would be converted with blank rows where the rest should be: kav and
  // glyphin say so, and kavconv, which cannot ask, converts nothing.
  if (const int read = icon::ReadIconValues(in, loaded); read < kIconValues)
    return pictures::Refused("Only " + std::to_string(read) + " of " + std::to_string(kIconValues) +
                             " icon values could be read");
  // A value above 0xff after row 31 leaves its high byte in a spare byte; it is no pixel.
  loaded.bytes[icon::kFileRows] = 0;
  loaded.bytes[icon::kPlaneStride + icon::kFileRows] = 0;
  return pictures::Accepted(loaded);
}

}  // namespace converter
