// gzip streams (RFC 1952), as Debian ships its console fonts (.psf.gz), through zlib.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The two magic bytes of a gzip stream, 1f 8b.
bool IsGzip(std::string_view bytes);

struct GunzipResult {
  bool ok = false;
  std::string bytes;   // the data, when ok
  std::string reason;  // for a user, when !ok: "its gzip data is cut short", ...
};

// Unpacks every member of a gzip file, one after another as gzip -d does; more than
// largest_bytes of data is refused (too_large_reason) before it is all held.
GunzipResult Gunzip(std::string_view gzip, size_t largest_bytes,
                    const std::string& too_large_reason);

// Packs bytes as one gzip member, without a name or a time stamp, so the same data always gives
// the same file. False (packed empty) when zlib has no memory for it.
bool Gzip(std::string_view bytes, std::string& packed);

}  // namespace platform
