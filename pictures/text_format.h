// The icon as text: 32 lines of 16 characters, "#" for a set pixel and "." for a clear one.
#pragma once

#include <string>
#include <string_view>

#include "pictures/decoded.h"

namespace pictures {

// Reads "#", "X", "*" and "1" as set and ".", "-", " " and "0" as clear; lines end in LF or
// CR LF, the last one may lack its line end.
Decoded DecodeText(std::string_view text);
std::string EncodeText(const icon::Icon& icon);  // LF line ends

}  // namespace pictures
