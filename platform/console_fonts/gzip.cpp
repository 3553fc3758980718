// gzip through zlib: inflate and deflate with window bits 15 + 16, which makes zlib read and
// write the gzip header and trailer (CRC-32 and length) itself. zlib is loaded on the first
// gzipped font only: a plain font's load starts without it.
#include "platform/console_fonts/gzip.h"

#include <zlib.h>

#include <array>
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
  std::array<char, 16384> chunk;
  int status = Z_OK;
  while (true) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = static_cast<uInt>(chunk.size());
    status = z->inflate(&stream, Z_NO_FLUSH);
    const size_t produced = chunk.size() - stream.avail_out;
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
  if (!result.ok) result.bytes.clear();
  return result;
}

bool Gzip(std::string_view bytes, std::string& packed) {
  const Zlib* z = TheZlib();
  if (z == nullptr) return false;
  z_stream stream{};
  if (z->deflateInit2_(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY,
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
