// File names as a terminal may be shown them, in the programs' messages on standard output and
// standard error.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Control bytes (C0, DEL, C1, whether as UTF-8 or as lone bytes) become \ooo, as ls -b writes
// them, so a name cannot move the cursor, change colours or retitle the window. Everything else,
// other letters included, stays as it is.
std::string ForTerminal(std::string_view name);

}  // namespace platform
