// gzip through zlib: inflate and deflate with window bits 15 + 16, which makes zlib read and
// write the gzip header and trailer (CRC-32 and length) itself.
#include "platform/gzip.h"

#include <zlib.h>

#include <array>

namespace platform {

// Recognises gzip data by its first two bytes, unpacks it whole in memory up to a size limit, and
// packs bytes in one call. Each function works on its own and shares no state, so they may be
// called in any order. Gunzip reports a failure by the reason in its result, Gzip by returning
// false.
bool IsGzip(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

GunzipResult Gunzip(std::string_view gzip, size_t largest_bytes,
                    const std::string& too_large_reason) {
  GunzipResult result;
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 16) != Z_OK) {
    result.reason = "there is not enough memory to unpack it";
    return result;
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
  stream.avail_in = static_cast<uInt>(gzip.size());
  std::array<char, 16384> chunk;
  int status = Z_OK;
  while (true) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = static_cast<uInt>(chunk.size());
    status = inflate(&stream, Z_NO_FLUSH);
    const size_t produced = chunk.size() - stream.avail_out;
    // The check comes before the append, so the result never grows past the limit: with
    // largest_bytes at 20000 a first full chunk of 16384 fits, a second would make 32768 and ends
    // the loop.
    if (result.bytes.size() + produced > largest_bytes) {
      result.reason = too_large_reason;
      break;
    }
    result.bytes.append(chunk.data(), produced);
    if (status == Z_STREAM_END) {
      if (stream.avail_in == 0) {
        result.ok = true;
        break;
      }
      inflateReset(&stream);  // another member follows, as after `cat a.gz b.gz`
      continue;
    }
    // No input left and no progress made: the stream stopped before its end. Empty input ends here
    // too.
    if (status == Z_BUF_ERROR && stream.avail_in == 0) {
      result.reason = "its gzip data is cut short";
      break;
    }
    if (status != Z_OK) {
      result.reason = status == Z_MEM_ERROR ? "there is not enough memory to unpack it"
                                            : "its gzip data is damaged";
      break;
    }
  }
  inflateEnd(&stream);
  // On failure the caller gets no partly unpacked data.
  if (!result.ok) result.bytes.clear();
  return result;
}

bool Gzip(std::string_view bytes, std::string& packed) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    return false;
  }
  // The bound depends on the settings given to deflateInit2, so it can be asked for only after
  // that call.
  packed.assign(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  // deflateBound leaves room for the whole stream, so one call finishes it.
  const bool finished = deflate(&stream, Z_FINISH) == Z_STREAM_END;
  packed.resize(finished ? stream.total_out : 0);
  deflateEnd(&stream);
  return finished;
}

}  // namespace platform
