// The icon source file: the path rule, the writer's 20 lines and the editor's reader.
//
// The reader works as the editor always has: it looks for "IcnT" in the first twelve line
// pieces (a piece being at most 253 characters), then runs eight formatted reads of eight
// values each from the start of the next line. Each number is stored as a 16-bit
// little-endian integer at its row byte, so the high byte lands in the next row (which that
// row's own number overwrites) or, after row 31, in the plane's spare byte.
#include "icon/icon_source_file.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "icon/icon_bitmap.h"
#include "platform/dos/display_name.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/scanf_style_read.h"

namespace icon {

namespace {

constexpr int kSearchLines = 12;
constexpr int kValuesPerRead = 8;

// The rights lines say what the title screen says: KAV is the KAV authors', under the MIT
// licence; the icon is its maker's; TCXL is its authors' own.
constexpr const char* kEditorNotice[] = {
    "    KAV draws 16x32 monochrome icons for text-mode TCXL programs.",
    "    KAV is (C) the KAV authors, MIT licence. The icon below is yours.",
};
constexpr const char* kLibraryNotice[] = {
    "    TCXL is a user-interface library for C programs in text mode.",
    "    TCXL is its authors' own; KAV and this file claim no rights to it.",
};

std::string Hex(uint8_t byte) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "0x%x", static_cast<unsigned>(byte));
  return digits;
}

// Eight values from `first` on, each followed by a comma except, when `last_line`, the eighth.
std::string ValueLine(const Icon& icon, int first, bool last_line) {
  std::string line = "   ";
  for (int i = 0; i < kValuesPerRead; ++i) {
    line += Hex(icon.bytes[ByteOfFileValue(first + i)]);
    if (!(last_line && i == kValuesPerRead - 1)) line += ',';
  }
  return line;
}

bool CanStandInIdentifier(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string HexDigits(uint32_t value, int digits) {
  char text[12];
  std::snprintf(text, sizeof text, "%0*x", digits, static_cast<unsigned>(value));
  return text;
}

// Walks the text: ASCII bytes to `ascii`, the rest as `escape`(marker, hex digits): "u" or "U"
// for a character, "x" for a byte that is not UTF-8.
template <class Ascii, class Escape>
void ForEachPiece(std::string_view text, Ascii ascii, Escape escape) {
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) {
      ascii(static_cast<char>(c));
      ++at;
      continue;
    }
    const platform::Decoded character = platform::DecodeAt(text, at);
    if (!character.valid) {
      escape('x', HexDigits(c, 2));
    } else {
      const bool wide = character.character > 0xFFFF;
      escape(wide ? 'U' : 'u', HexDigits(character.character, wide ? 8 : 4));
    }
    at += character.length;
  }
}

}  // namespace

std::string IconIdentifier(const std::string& name) {
  std::string identifier = "icon";
  ForEachPiece(
      name,
      [&identifier](char c) {
        identifier += CanStandInIdentifier(static_cast<unsigned char>(c)) ? c : '_';
      },
      [&identifier](char marker, const std::string& digits) {
        identifier += '_';
        identifier += marker;
        identifier += digits;
      });
  return identifier;
}

std::string AsciiFileName(const std::string& file_name) {
  std::string shown;
  const auto escape = [&shown](char marker, const std::string& digits) {
    shown += '\\';
    shown += marker;
    shown += digits;
  };
  ForEachPiece(
      file_name,
      [&shown, &escape](char c) {
        if (c == '\\')
          shown += "\\\\";
        else if (c < 0x20 || c == 0x7F)
          escape('x', HexDigits(static_cast<unsigned char>(c), 2));
        else
          shown += c;
      },
      escape);
  return shown;
}

IconFilePath FormIconFilePath(const std::string& given_path) {
  platform::DosPath parts = platform::SplitDosPath(given_path);
  parts.extension = ".C";
  return {platform::JoinDosPath(parts), parts.name};
}

std::string IconSourceText(const Icon& icon, const std::string& name,
                           const std::string& file_name) {
  const std::string equals(53, '=');
  std::string lines[20];
  int n = 0;
  lines[n++] = "/* " + equals;
  lines[n++] = "   Icon file " + AsciiFileName(file_name.empty() ? name + ".C" : file_name) +
               " for TCXL version 6.0 and above";
  lines[n++] = "    Created by KAV - Ostrell Icon Editor, version 1.04";
  for (const char* line : kEditorNotice) lines[n++] = line;
  for (const char* line : kLibraryNotice) lines[n++] = line;
  lines[n++] = "   " + equals + " */";
  lines[n++] = "#include <TCXLico.h>";
  lines[n++] = "";
  lines[n++] = "IcnT  " + IconIdentifier(name) + " = {";
  for (int group = 0; group < 8; ++group) {
    lines[n++] = ValueLine(icon, group * kValuesPerRead, group == 7);
  }
  lines[n++] = "};";

  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

WriteResult WriteIconSourceFile(const Icon& icon, const std::string& given_path,
                                const FileSaver& save) {
  const IconFilePath file = FormIconFilePath(given_path);
  WriteResult written{file.path, {}};
  if (!save) {
    written.result.error = "No place to save to";
    return written;
  }
  written.result = save(file.path, IconSourceText(icon, file.name));
  return written;
}

bool FindIconDeclaration(platform::TextReader& in, size_t line_buffer) {
  std::string piece;
  for (int line = 0; line < kSearchLines; ++line) {
    // At the end of the file a read delivers nothing new, so the remaining reads find nothing.
    if (!in.ReadLinePiece(piece, line_buffer)) return false;
    if (piece.find("IcnT") != std::string::npos) return true;
  }
  return false;
}

int ReadIconValues(platform::TextReader& in, Icon& icon) {
  int read_values = 0;
  static constexpr std::string_view kFirstRead = "\n   0x%x,0x%x,0x%x,0x%x,0x%x,0x%x,0x%x,0x%x,\n";
  static constexpr std::string_view kMiddleRead = "   0x%x,0x%x,0x%x,0x%x,0x%x,0x%x,0x%x,0x%x,\n";
  static constexpr std::string_view kLastRead = "   0x%x,0x%x,0x%x,0x%x,0x%x,0x%x,0x%x,0x%x";
  for (int read = 0; read < 8; ++read) {
    const std::string_view format = read == 0 ? kFirstRead : read == 7 ? kLastRead : kMiddleRead;
    platform::ScanValue values[kValuesPerRead];
    const int stored = platform::ScanFormatted(in, format, values);
    // A read that stops keeps what it got; the next read starts where it stopped.
    for (int i = 0; i < stored; ++i) {
      StoreLittleEndian16(icon.bytes, ByteOfFileValue(read * kValuesPerRead + i), values[i].bits);
    }
    read_values += std::max(stored, 0);  // a read at the end of the file answers EOF (-1)
  }
  return read_values;
}

bool ReadIconSource(platform::TextReader& in, Icon& icon) {
  ClearRowsBeforeLoad(icon);
  if (!FindIconDeclaration(in)) return false;
  ReadIconValues(in, icon);
  return true;
}

bool ReadIconSource(std::istream& in, Icon& icon) {
  platform::TextReader reader(in);
  return ReadIconSource(reader, icon);
}

}  // namespace icon
