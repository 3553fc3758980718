// The icon source file: the path rule, the writer's 20 lines, and the editor's reader. Each
// takes the icon it writes or fills:
//
//   std::string text = icon::IconSourceText(picture, "SMILE");   // the 20 lines, CR LF
//   icon::Icon loaded;
//   std::istringstream in(text);
//   bool is_icon = icon::ReadIconSource(in, loaded);             // loaded == picture
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <span>
#include <string>

#include "icon/icon_bitmap.h"
#include "platform/dos/dos_text_reader.h"

namespace icon {

// The path rule: drive, directory, name (cut to 8) and extension (cut to 4, then always ".C").
struct IconFilePath {
  std::string path;  // drive + directory + name + ".C"
  std::string name;  // the name part, as it stands in the comment and the identifier
};
IconFilePath FormIconFilePath(const std::string& given_path);

// The variable the file declares: "icon" and the name part. Letters, digits and "_" stay; any
// other ASCII character (a blank, "-") is one "_"; a non-ASCII character is "_u" and its code in
// four lower-case hex digits ("_U" and eight beyond U+FFFF), a byte that is not UTF-8 "_x" and
// two. The path rule upper-cases names, so two names never share an identifier by their letters
// beyond ASCII, and a name that is already an identifier stays as it is.
std::string IconIdentifier(const std::string& name);

// A file name in plain ASCII, for the file's own comment: printable ASCII stays, "\" is doubled,
// a non-ASCII character is written as C writes it in a name, "\u00e9" ("\U" and eight digits
// beyond U+FFFF), and any other byte (a control, one that is not UTF-8) as "\x" and two digits.
std::string AsciiFileName(const std::string& file_name);

// The 20 lines of the file for the icon, CR LF line ends. name is the name part of the path rule
// (the identifier's); file_name the name of the file written, which the comment names: by default
// name and ".C", as the path rule makes it.
std::string IconSourceText(const Icon& icon, const std::string& name,
                           const std::string& file_name = "");

// Where the bytes go: the editor passes the atomic replace of the DOS file services.
struct SaveResult {
  bool ok = false;
  std::string error;  // the host's reason when !ok
};
using FileSaver = std::function<SaveResult(const std::string& path, const std::string& bytes)>;

struct WriteResult {
  std::string path;  // the path written (or that failed)
  SaveResult result;
};
// Forms the path by the path rule and hands it with the icon's text to save.
WriteResult WriteIconSourceFile(const Icon& icon, const std::string& given_path,
                                const FileSaver& save);

// What any reader of an icon file can need of it: twelve line pieces before the values, then
// 64 values with room for any honest white space. Nothing after the 64th value matters.
inline constexpr size_t kIconFileReadLimit = 64 * 1024;

// The editor reads lines into a buffer of 254: pieces of at most 253 characters.
inline constexpr size_t kEditorLineBufferChars = 254;

// Reads at most 12 line pieces of at most line_buffer - 1 characters, looking for "IcnT"
// (case-sensitive); when found the reader stands just after the piece that held it, which for
// a line that fits the buffer is the start of the following line. The loader passes its own,
// smaller buffer.
bool FindIconDeclaration(platform::TextReader& in, size_t line_buffer = kEditorLineBufferChars);
// The eight formatted reads of the 64 values into the icon, 16-bit little-endian stores. Rows
// that get no number keep what they held. Answers how many values were read (64 for a whole icon).
int ReadIconValues(platform::TextReader& in, Icon& icon);

// The editor's whole load: clears the icon's 32 rows, then FindIconDeclaration and, when found,
// ReadIconValues. False: not an icon file (the icon is left clear).
bool ReadIconSource(platform::TextReader& in, Icon& icon);
bool ReadIconSource(std::istream& in, Icon& icon);

// How both readers store a number: its low 16 bits little-endian at bytes[at], so the high byte
// lands in bytes[at + 1] (the next row, or what follows row 31). at + 1 must lie in bytes.
inline void StoreLittleEndian16(std::span<uint8_t> bytes, size_t at, uint32_t bits) {
  bytes[at] = static_cast<uint8_t>(bits & 0xff);
  bytes[at + 1] = static_cast<uint8_t>((bits >> 8) & 0xff);
}

}  // namespace icon
