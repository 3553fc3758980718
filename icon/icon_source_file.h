// The icon source file: the path rule, the writer's 20 lines, and the editor's reader.
#pragma once

#include <functional>
#include <string>

#include "icon/text_reader.h"

namespace icon {

// The path rule: drive, directory, name (cut to 8) and extension (cut to 4, then always ".C").
struct IconFilePath {
  std::string path;  // drive + directory + name + ".C"
  std::string name;  // the name part, as it stands in the comment and the identifier
};
IconFilePath FormIconFilePath(const std::string& given_path);

// The 20 lines of the file for the current IconBitmap, CR LF line ends.
std::string IconSourceText(const std::string& name);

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
WriteResult WriteIconSourceFile(const std::string& given_path, const FileSaver& save);

// Reads at most 12 line pieces of at most 253 characters, looking for "IcnT"; when found the
// reader stands at the start of the following line.
bool FindIconDeclaration(TextReader& in);
// The eight formatted reads of the 64 values into the IconBitmap, 16-bit little-endian stores.
void ReadIconValues(TextReader& in);

}  // namespace icon
