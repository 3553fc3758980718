// What every image reader's fuzz target checks: the reader never crashes, and an icon it
// accepts is written and read back unchanged, spare bytes clear.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "pictures/decoded.h"

namespace fuzz {

template <typename Decode, typename Encode>
void CheckReader(const uint8_t* data, size_t size, Decode decode, Encode encode) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const pictures::Decoded read = decode(bytes);
  if (!read.ok) {
    if (read.problem.empty()) std::abort();
    return;
  }
  if (read.icon.bytes[icon::kFileRows] != 0 ||
      read.icon.bytes[icon::kPlaneStride + icon::kFileRows] != 0)
    std::abort();
  const std::string written = encode(read.icon);
  const pictures::Decoded again = decode(written);
  if (!again.ok || !(again.icon == read.icon)) std::abort();
}

}  // namespace fuzz
