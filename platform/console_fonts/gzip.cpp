// gzip through zlib: inflate and deflate with window bits 15 + 16, which makes zlib read and
// write the gzip header and trailer (CRC-32 and length) itself. zlib is loaded on the first
// gzipped font only: a plain font's load starts without it.
#include "platform/console_fonts/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <type_traits>

#if !KAV_ZLIB_LINKED
#include <dlfcn.h>
#endif

namespace platform {
namespace {

// The few zlib functions used, linked in (a static program) or taken from libz.so.1.
struct Zlib {
  decltype(&::inflateInit2_) inflateInit2_ = nullptr;
  decltype(&::inflate) inflate = nullptr;
  decltype(&::inflateReset) inflateReset = nullptr;
  decltype(&::inflateEnd) inflateEnd = nullptr;
  decltype(&::deflateInit2_) deflateInit2_ = nullptr;
  decltype(&::deflateBound) deflateBound = nullptr;
  decltype(&::deflate) deflate = nullptr;
  decltype(&::deflateEnd) deflateEnd = nullptr;
};

Zlib LoadZlib() {
  Zlib z;
#if KAV_ZLIB_LINKED
  z = {&::inflateInit2_, &::inflate,      &::inflateReset, &::inflateEnd,
       &::deflateInit2_, &::deflateBound, &::deflate,      &::deflateEnd};
#else
  void* library = ::dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return z;
  const auto take = [library](auto& function, const char* name) {
    function =
        reinterpret_cast<std::remove_reference_t<decltype(function)> >(::dlsym(library, name));
    return function != nullptr;
  };
  Zlib found;
  if (take(found.inflateInit2_, "inflateInit2_") && take(found.inflate, "inflate") &&
      take(found.inflateReset, "inflateReset") && take(found.inflateEnd, "inflateEnd") &&
      take(found.deflateInit2_, "deflateInit2_") && take(found.deflateBound, "deflateBound") &&
      take(found.deflate, "deflate") && take(found.deflateEnd, "deflateEnd"))
    z = found;
#endif
  return z;
}

// The data's size as a gzip file's last four bytes give it (modulo 4 GiB; of the last member).
size_t TrailerSize(std::string_view gzip) {
  if (gzip.size() < 18) return 0;
  const auto* end = reinterpret_cast<const unsigned char*>(gzip.data() + gzip.size());
  return static_cast<size_t>(end[-4]) | static_cast<size_t>(end[-3]) << 8 |
         static_cast<size_t>(end[-2]) << 16 | static_cast<size_t>(end[-1]) << 24;
}

// Null when zlib cannot be loaded.
const Zlib* TheZlib() {
  static const Zlib z = LoadZlib();
  return z.inflate == nullptr ? nullptr : &z;
}
}  // namespace

bool IsGzip(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

GunzipResult Gunzip(std::string_view gzip, size_t largest_bytes,
                    const std::string& too_large_reason) {
  GunzipResult result;
  const Zlib* z = TheZlib();
  if (z == nullptr) {
    result.reason = "it is gzipped and zlib (libz.so.1) is not installed";
    return result;
  }
  z_stream stream{};
  if (z->inflateInit2_(&stream, 15 + 16, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) !=
      Z_OK) {
    result.reason = "there is not enough memory to unpack it";
    return result;
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
  stream.avail_in = static_cast<uInt>(gzip.size());
  // The data goes straight into the result, which starts at the size the trailer gives (a byte
  // more, to see the end): a font unpacks in one call, and zlib keeps no window for it.
  std::string& bytes = result.bytes;
  // A trailer that claims more than deflate can pack into the file (1032 to 1) is not believed.
  const size_t said = std::min(TrailerSize(gzip), gzip.size() * 1032);
  bytes.resize(std::min(largest_bytes, std::max<size_t>(said, 4096)) + 1);
  size_t have = 0;
  int status = Z_OK;
  while (true) {
    stream.next_out = reinterpret_cast<Bytef*>(bytes.data() + have);
    stream.avail_out = static_cast<uInt>(bytes.size() - have);
    status = z->inflate(&stream, Z_FINISH);
    have = bytes.size() - stream.avail_out;
    if (have > largest_bytes) {
      result.reason = too_large_reason;
      break;
    }
    if (stream.avail_out == 0 && (status == Z_OK || status == Z_BUF_ERROR)) {
      bytes.resize(std::min(bytes.size() * 2, largest_bytes + 1));  // more than it said
      continue;
    }
    if (status == Z_STREAM_END) {
      if (stream.avail_in == 0) {
        result.ok = true;
        break;
      }
      z->inflateReset(&stream);  // another member follows, as after `cat a.gz b.gz`
      continue;
    }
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
  z->inflateEnd(&stream);
  bytes.resize(result.ok ? have : 0);
  return result;
}

bool Gzip(std::string_view bytes, std::string& packed) {
  const Zlib* z = TheZlib();
  if (z == nullptr) return false;
  // zlib's fastest level: in a run of glyphin that packs once, the best level cost more than the
  // whole rest of the load (a font's many alike glyphs make long match chains), for a file a
  // tenth smaller. A window no larger than the data finds every match the full one would, in
  // less memory.
  int window_bits = 9;
  while (window_bits < 15 && (size_t{1} << window_bits) < bytes.size()) ++window_bits;
  z_stream stream{};
  if (z->deflateInit2_(&stream, Z_BEST_SPEED, Z_DEFLATED, window_bits + 16, 8, Z_DEFAULT_STRATEGY,
                       ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK) {
    return false;
  }
  packed.assign(z->deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  // deflateBound leaves room for the whole stream, so one call finishes it.
  const bool finished = z->deflate(&stream, Z_FINISH) == Z_STREAM_END;
  packed.resize(finished ? stream.total_out : 0);
  z->deflateEnd(&stream);
  return finished;
}

}  // namespace platform
