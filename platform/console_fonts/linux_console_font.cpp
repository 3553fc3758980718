// The console font through KDFONTOP. The kernel hands the font out as charcount glyphs of 32
// scan lines of (width + 7) / 8 bytes, whatever the font's own height, and takes it back in the
// same shape; the lines at and past the height stay zero.
#include "platform/console_fonts/linux_console_font.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {
namespace {

constexpr unsigned kMostWidth = 32;
constexpr unsigned kMostHeight = 32;
constexpr unsigned kMostGlyphs = 512;
constexpr unsigned kLinesPerGlyph = 32;
// Room for the largest answer the limits above allow: 512 glyphs * 32 lines * 4 bytes = 65536
// bytes.
constexpr size_t kBufferBytes = kMostGlyphs * kLinesPerGlyph * ((kMostWidth + 7) / 8);

// `what` is a verb phrase that completes "could not ..." or "refused to ...". The caller passes
// errno as an argument, so later library calls cannot change the number that is reported.
std::string Refusal(const char* what, int error) {
  switch (error) {
    case ENOTTY:
      return "the terminal is not a Linux console";
    case ENOSYS:
      return "the console has no font of its own (a dummy console)";
    case EINVAL:
      return "the console is not in text mode, or does not take this font";
    case ENOSPC:
      return "the console's font is larger than 32 by 32 pixels or 512 glyphs";
    case EPERM:
    case EACCES:
      return "the console refused to " + std::string(what) + " (" + std::strerror(error) + ")";
    default:
      return "the console could not " + std::string(what) + " (" + std::strerror(error) + ")";
  }
}

}  // namespace

LinuxConsoleFont::LinuxConsoleFont() {
  fd_ = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  // Kept because a constructor returns nothing and later calls may overwrite errno; ReadFont turns
  // it into a reason.
  if (fd_ < 0) open_errno_ = errno;
}

LinuxConsoleFont::~LinuxConsoleFont() {
  if (fd_ >= 0) ::close(fd_);
}

FontResult LinuxConsoleFont::ReadFont(Font& font) {
  if (fd_ < 0) {
    if (open_errno_ == ENXIO) return {false, "there is no controlling terminal"};
    return {false,
            std::string("the terminal cannot be opened (") + std::strerror(open_errno_) + ")"};
  }
  std::vector<unsigned char> buffer(kBufferBytes);
  console_font_op op{};
  op.op = KD_FONT_OP_GET;
  // For a GET these three go in as the most the buffer can take, and the kernel overwrites them
  // with the font's real size. A larger font fails with ENOSPC.
  op.width = kMostWidth;
  op.height = kMostHeight;
  op.charcount = kMostGlyphs;
  op.data = buffer.data();
  if (::ioctl(fd_, KDFONTOP, &op) != 0) return {false, Refusal("give out its font", errno)};
  // Checked before any use: within these limits the copy below cannot run past the buffer, and no
  // size is zero.
  if (op.width == 0 || op.width > kMostWidth || op.height == 0 || op.height > kMostHeight ||
      op.charcount == 0 || op.charcount > kMostGlyphs) {
    return {false, "the console answered with a font of an unexpected size"};
  }
  font.width_px = static_cast<int>(op.width);
  font.height_px = static_cast<int>(op.height);
  font.glyph_count = static_cast<int>(op.charcount);
  font.row_bytes = static_cast<int>((op.width + 7) / 8);
  // An 8 by 16 font has 1 byte a row and so 32 bytes a glyph, not 16; 256 glyphs then fill the
  // first 8192 bytes of the buffer.
  font.glyph_bytes = static_cast<int>(kLinesPerGlyph) * font.row_bytes;
  font.data.assign(buffer.begin(),
                   buffer.begin() + static_cast<ptrdiff_t>(font.glyph_count) * font.glyph_bytes);
  return {true, {}};
}

FontResult LinuxConsoleFont::WriteFont(const Font& font) {
  if (fd_ < 0) return {false, "there is no controlling terminal"};
  const int row_bytes = (font.width_px + 7) / 8;
  // The ioctl is given a pointer but no length, so the kernel trusts width and charcount for how
  // much to read. A font whose glyphs are packed to their own height, such as 16 bytes for 8 by
  // 16, is turned away here.
  if (font.row_bytes != row_bytes ||
      font.glyph_bytes != static_cast<int>(kLinesPerGlyph) * row_bytes ||
      font.data.size() != static_cast<size_t>(font.glyph_count) * font.glyph_bytes) {
    return {false, "the font is not in the console's shape"};
  }
  // op.data is not a pointer to const, so the call gets a copy of the caller's glyphs.
  std::vector<unsigned char> data(font.data.begin(), font.data.end());
  console_font_op op{};
  op.op = KD_FONT_OP_SET;
  op.width = static_cast<unsigned>(font.width_px);
  op.height = static_cast<unsigned>(font.height_px);
  op.charcount = static_cast<unsigned>(font.glyph_count);
  op.data = data.data();
  if (::ioctl(fd_, KDFONTOP, &op) != 0) return {false, Refusal("load the font", errno)};
  return {true, {}};
}

}  // namespace platform
