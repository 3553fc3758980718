// The X bitmap: C text with the width and height as #defines and the pixels as an array of
// bytes, 8 pixels each, the leftmost in the lowest bit, every row padded to whole bytes (the
// older X10 form uses 16-bit shorts the same way). As the X `bitmap`, `atobm` and `bmtoa`
// programs read and write it.
#pragma once

#include <string>
#include <string_view>

#include "pictures/decoded.h"

namespace pictures {

Decoded DecodeXbm(std::string_view text);
// `name` is the stem of the C identifiers (NAME_width, NAME_height, NAME_bits).
std::string EncodeXbm(const icon::Icon& icon, const std::string& name);

// A C identifier made of a file name's stem: other characters become "_", a leading digit is
// prefixed with "_"; an empty stem gives "icon".
std::string XbmNameOf(std::string_view stem);

}  // namespace pictures
