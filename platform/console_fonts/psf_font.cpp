// PSF font files. Both versions start with a magic number and keep the glyphs as one block of
// equal-sized bitmaps right after the header, any Unicode table after the glyphs:
//   PSF1: 36 04, mode (bit 0: 512 glyphs, else 256), charsize = height; width is always 8.
//   PSF2: 72 b5 4a 86, then seven 32-bit little-endian words: version, header size, flags,
//         glyph count, bytes per glyph, height, width; rows of (width + 7) / 8 bytes.
#include "platform/console_fonts/psf_font.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/console_fonts/gzip.h"
#include "platform/dos/dos_files.h"

namespace platform {
namespace {

constexpr uint64_t kLargestFontFile = 16 * 1024 * 1024;  // far above any real console font

uint32_t Word32(std::string_view bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

bool StartsWith(std::string_view bytes, std::initializer_list<uint8_t> magic) {
  if (bytes.size() < magic.size()) return false;
  size_t i = 0;
  for (uint8_t m : magic) {
    if (static_cast<uint8_t>(bytes[i++]) != m) return false;
  }
  return true;
}

PsfParseResult Failure(std::string reason) {
  PsfParseResult result;
  result.reason = std::move(reason);
  return result;
}

// Checks that the glyph block lies inside the file and copies it out.
PsfParseResult WithGlyphs(std::string_view bytes, Font font, uint64_t offset) {
  const uint64_t block = static_cast<uint64_t>(font.glyph_count) * font.glyph_bytes;
  if (offset > bytes.size() || block > bytes.size() - offset) {
    return Failure("it is cut short: its glyphs do not fit in the file");
  }
  font.data.assign(bytes.begin() + static_cast<ptrdiff_t>(offset),
                   bytes.begin() + static_cast<ptrdiff_t>(offset + block));
  PsfParseResult result;
  result.ok = true;
  result.font = std::move(font);
  result.glyph_offset = static_cast<size_t>(offset);
  return result;
}

}  // namespace

PsfParseResult ParsePsfFont(std::string_view bytes) {
  if (bytes.size() > kLargestFontFile) return Failure("it is too large to be a PSF font");
  if (StartsWith(bytes, {0x36, 0x04})) {
    if (bytes.size() < 4) return Failure("it is cut short: its header is incomplete");
    Font font;
    font.width_px = 8;
    font.height_px = static_cast<uint8_t>(bytes[3]);
    font.glyph_count = (static_cast<uint8_t>(bytes[2]) & 0x01) ? 512 : 256;
    font.row_bytes = 1;
    font.glyph_bytes = font.height_px;
    if (font.height_px == 0) return Failure("its header gives a character height of 0");
    return WithGlyphs(bytes, std::move(font), 4);
  }
  if (StartsWith(bytes, {0x72, 0xb5, 0x4a, 0x86})) {
    if (bytes.size() < 32) return Failure("it is cut short: its header is incomplete");
    const uint32_t header_size = Word32(bytes, 8);
    const uint32_t count = Word32(bytes, 16);
    const uint32_t char_size = Word32(bytes, 20);
    const uint32_t height = Word32(bytes, 24);
    const uint32_t width = Word32(bytes, 28);
    // Every count and size is bounded by the file size, which keeps the products in range.
    if (header_size < 32 || width == 0 || height == 0 || count == 0 || width > kLargestFontFile ||
        height > kLargestFontFile || count > kLargestFontFile || char_size > kLargestFontFile) {
      return Failure("its PSF2 header is damaged");
    }
    const uint64_t row_bytes = (static_cast<uint64_t>(width) + 7) / 8;
    if (char_size < row_bytes * height) {
      return Failure("its PSF2 header is damaged: glyphs smaller than width and height need");
    }
    Font font;
    font.width_px = static_cast<int>(width);
    font.height_px = static_cast<int>(height);
    font.glyph_count = static_cast<int>(count);
    font.row_bytes = static_cast<int>(row_bytes);
    font.glyph_bytes = static_cast<int>(char_size);
    return WithGlyphs(bytes, std::move(font), header_size);
  }
  if (StartsWith(bytes, {0x1f, 0x8b})) {
    return Failure("it is compressed (gunzip it first)");
  }
  return Failure("it is not a PSF font");
}

namespace {

// The whole file, of at most kLargestFontFile bytes. The name is opened first, without blocking
// (a name that is a pipe must not wait for a writer), and what was opened is then checked to be
// a regular file: a name that changes between a look and the open cannot slip a device in.
FontResult ReadFontFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {false, std::strerror(errno)};
  struct stat info;
  FontResult refused{true, {}};
  if (::fstat(fd, &info) != 0)
    refused = {false, std::strerror(errno)};
  else if (!S_ISREG(info.st_mode))
    refused = {false, "it is not a regular file"};
  else if (static_cast<uint64_t>(info.st_size) > kLargestFontFile)
    refused = {false, "it is too large to be a PSF font"};
  if (!refused.ok) {
    ::close(fd);
    return refused;
  }
  // A byte more than the size, to meet the end in the same read; a file that grew meanwhile is
  // read on up to the limit, and what it holds then decides.
  constexpr size_t kLimit = kLargestFontFile + 1;
  bytes.assign(std::min(static_cast<size_t>(info.st_size) + 1, kLimit), '\0');
  size_t have = 0;
  int error = 0;
  while (have < kLimit) {
    if (have == bytes.size()) bytes.resize(kLimit);
    const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    have += static_cast<size_t>(n);
  }
  ::close(fd);
  if (error != 0) return {false, "it cannot be read"};
  bytes.resize(have);
  return {true, {}};
}

}  // namespace

FontResult PsfFontFile::ReadFont(Font& font) {
  // Held from the read to the write: glyphin runs at once on one font each add their icon to
  // what the one before wrote, and none writes over another's half-written file.
  // (A hold from an earlier read goes first: a second hold on the same file would wait for it.)
  lock_ = FileLock();
  lock_ = LockFileForUpdate(path_);
  std::string bytes;
  if (FontResult read = ReadFontFile(path_, bytes); !read.ok) return read;

  // A gzipped font (.psf.gz, as Debian ships them) is unpacked here and packed again on writing.
  gzipped_ = IsGzip(bytes);
  if (gzipped_) {
    GunzipResult unpacked = Gunzip(bytes, kLargestFontFile, "it is too large to be a PSF font");
    if (!unpacked.ok) return {false, unpacked.reason};
    bytes = std::move(unpacked.bytes);
  }
  PsfParseResult parsed = ParsePsfFont(bytes);
  if (!parsed.ok) return {false, parsed.reason};
  file_bytes_ = std::move(bytes);
  glyph_offset_ = parsed.glyph_offset;
  glyph_region_bytes_ = parsed.font.data.size();
  read_ = true;
  font = std::move(parsed.font);
  return {true, {}};
}

FontResult PsfFontFile::WriteFont(const Font& font) {
  if (!read_ || font.data.size() != glyph_region_bytes_) {
    return {false, "the glyphs do not match the font that was read"};
  }
  // The file as read, its glyph region replaced: header and Unicode table stay byte for byte.
  std::string bytes = file_bytes_;
  std::copy(font.data.begin(), font.data.end(),
            bytes.begin() + static_cast<ptrdiff_t>(glyph_offset_));
  std::string packed;
  if (gzipped_ && !Gzip(bytes, packed)) return {false, "there is not enough memory to pack it"};
  const ReplaceResult replaced = ReplaceFileAtomically(
      path_, gzipped_ ? packed : bytes, TemporaryFile::kUnnamedWherePossible, &lock_);
  if (!replaced.ok) return {false, replaced.error};
  file_bytes_ = std::move(bytes);
  return {true, {}};
}

}  // namespace platform
