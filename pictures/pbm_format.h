// netpbm's bitmap: the plain (P1) and raw (P4) forms are read, P4 is written.
#pragma once

#include <string>
#include <string_view>

#include "pictures/decoded.h"

namespace pictures {

Decoded DecodePbm(std::string_view bytes);
std::string EncodePbm(const icon::Icon& icon);

}  // namespace pictures
