// PSF font files (versions 1 and 2), plain or gzipped, as a character generator: the glyphs are
// read from and written back into the file, its header, other glyphs and Unicode table kept byte
// for byte; a gzipped font is written back gzipped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console_fonts/character_generator.h"
#include "platform/dos/dos_files.h"

namespace platform {

struct PsfParseResult {
  bool ok = false;
  std::string reason;       // why the bytes are not a usable PSF font, when !ok
  Font font;                // size and a copy of the glyphs
  size_t glyph_offset = 0;  // where the glyphs start in the file
};

// Reads the header of a PSF1 or PSF2 font and copies its glyphs out.
PsfParseResult ParsePsfFont(std::string_view file_bytes);

class PsfFontFile final : public CharacterGenerator {
 public:
  explicit PsfFontFile(std::string path) : path_(std::move(path)) {}
  FontResult ReadFont(Font& font) override;
  // The file is held against other writers from ReadFont until this object ends.
  // Replaces the file atomically: a failure leaves the old font file as it was.
  FontResult WriteFont(const Font& font) override;

 private:
  std::string path_;
  FileLock lock_;
  std::string file_bytes_;
  size_t glyph_offset_ = 0;
  size_t glyph_region_bytes_ = 0;
  bool read_ = false;
  bool gzipped_ = false;
};

}  // namespace platform
