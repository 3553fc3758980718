// Fuzzes the path rule: any text splits into a drive, a directory, a name of at most 8
// characters and an extension of at most 4 with no separator in either, the icon file's path is
// that with ".C", and forming the path again from its own result changes nothing; and the name
// as the screen shows it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "icon/icon_source_file.h"
#include "platform/dos/display_name.h"
#include "platform/dos/dos_path.h"

namespace {

using fuzz::Check;

bool HasSeparator(const std::string& text) {
  return text.find_first_of("/\\") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string given(reinterpret_cast<const char*>(data), size);
  const platform::DosPath parts = platform::SplitDosPath(given);
  Check(parts.drive.empty() || (parts.drive.size() == 2 && parts.drive[1] == ':'));
  Check(parts.directory.empty() || parts.directory.back() == '/' || parts.directory.back() == '\\');
  Check(platform::CharacterCount(parts.name) <= 8 && !HasSeparator(parts.name));
  Check(platform::CharacterCount(parts.extension) <= 4 && !HasSeparator(parts.extension));
  Check(parts.extension.empty() || parts.extension[0] == '.');

  const icon::IconFilePath file = icon::FormIconFilePath(given);
  Check(file.name == parts.name);
  Check(file.path.size() >= file.name.size() + 2);
  Check(file.path.compare(file.path.size() - 2, 2, ".C") == 0);
  Check(file.path.compare(file.path.size() - 2 - file.name.size(), file.name.size(), file.name) ==
        0);
  Check(file.path.find('\\') == std::string::npos);

  const icon::IconFilePath again = icon::FormIconFilePath(file.path);
  Check(again.path == file.path && again.name == file.name);

  // A shown name has one glyph a character, and the title's form of it shows the same.
  const std::string shown = platform::DisplayName(given);
  Check(shown.size() == platform::CharacterCount(given));
  const std::string valid = platform::ValidUtf8(given);
  Check(platform::DisplayName(valid) == shown && platform::ValidUtf8(valid) == valid);
  return 0;
}
