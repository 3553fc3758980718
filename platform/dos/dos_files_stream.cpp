// A file's first bytes as a stream, apart from the file services, so that a program that reads
// only bytes held in memory (glyphin) links none of the stream code.
#include <sstream>

#include "platform/dos/dos_files.h"

namespace platform {

OpenResult OpenForReading(const std::string& path, size_t read_limit) {
  FileStart read = ReadFileStart(path, read_limit);
  OpenResult result;
  if (read.ok)
    result.stream = std::make_unique<std::istringstream>(std::move(read.bytes), std::ios::binary);
  else
    result.error = std::move(read.error);
  return result;
}

}  // namespace platform
