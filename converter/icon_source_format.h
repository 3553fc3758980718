// The icon source file, read by the icon library's own reader with the name rule of kav's Load
// and Save as; the library's writer (icon::IconSourceText) writes it.
#pragma once

#include <istream>
#include <string>

#include "icon/icon_source_file.h"
#include "pictures/decoded.h"

namespace converter {

// The file kav opens or writes for a given path: the file name upper-cased, cut to 8
// characters, the extension always ".C"; directories stay as spelled.
icon::IconFilePath IconSourcePathFor(const std::string& given_path);

// kav's Load: the declaration among the first 12 lines, then the values.
pictures::Decoded ReadIconSource(platform::TextReader& in);
pictures::Decoded ReadIconSource(std::istream& in);

}  // namespace converter
