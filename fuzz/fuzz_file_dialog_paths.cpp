// Fuzzes the file dialog's path and mask helpers: the mask rule against a plain recursive
// matcher ('*' any run, '?' any one, letters without regard to case, '*' never a literal), the
// pattern path split, the answered path and what a typed name asks for, on arbitrary text.
//
// Input layout: byte 0 picks the helper; the rest is split at the first zero byte into two
// texts (a name and a mask, or a directory and a name).
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "toolkit/private/file_dialog_paths.h"

namespace {

using fuzz::Check;

using namespace toolkit::file_dialog;

bool SameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Whether name[i..] matches mask[j..], each answer worked out once (memo: -1 not yet known), so
// that a mask of many stars costs name x mask steps, not a number exponential in the stars.
bool ReferenceFrom(std::string_view name, std::string_view mask, size_t i, size_t j,
                   std::vector<signed char>& memo) {
  signed char& known = memo[i * (mask.size() + 1) + j];
  if (known >= 0) return known != 0;
  bool matches;
  if (j == mask.size())
    matches = i == name.size();
  else if (mask[j] == '*')
    matches = ReferenceFrom(name, mask, i, j + 1, memo) ||
              (i < name.size() && ReferenceFrom(name, mask, i + 1, j, memo));
  else
    matches = i < name.size() && (mask[j] == '?' || SameLetter(mask[j], name[i])) &&
              ReferenceFrom(name, mask, i + 1, j + 1, memo);
  known = matches ? 1 : 0;
  return matches;
}

bool Reference(std::string_view name, std::string_view mask) {
  std::vector<signed char> memo((name.size() + 1) * (mask.size() + 1), -1);
  return ReferenceFrom(name, mask, 0, 0, memo);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t zero = rest.find('\0');
  const std::string first = rest.substr(0, zero);
  const std::string second = zero == std::string::npos ? "" : rest.substr(zero + 1);
  switch (data[0] % 4) {
    case 0: {
      // The reference costs name x mask steps and as much memory: keep it small.
      if (first.size() > 256 || second.size() > 256) return 0;
      const bool matches = MatchesMask(first, second);
      Check(matches == (second == "*.*" || Reference(first, second)));
      Check(MatchesMask(first, "*"));
      break;
    }
    case 1: {
      const PatternParts parts = SplitPatternPath(first);
      Check(!parts.directory.empty() && parts.directory[0] == '/');
      Check(parts.directory == "/" || parts.directory.back() != '/');
      Check(!parts.mask.empty() && parts.mask.find('/') == std::string::npos);
      break;
    }
    case 2: {
      const std::string directory = JoinPath("/", first);  // as the dialog holds it
      const std::string path = DialogPath(directory, second, {});
      Check(!path.empty() && path[0] == '/');
      Check(path == "/" || path.back() != '/');
      break;
    }
    default: {
      // A real directory, so that the name's checks meet files and directories.
      const std::string& directory = fuzz::ScratchDirectory();
      const std::vector<DirEntry> listed = {{"..", true}, {first, false}};
      const TypedName typed = ExamineName(directory, second, listed);
      if (typed.kind == TypedName::Kind::File) {
        Check(!typed.path.empty() && typed.path[0] == '/');
        Check(typed.path != directory);
      }
      if (typed.kind == TypedName::Kind::Mask) Check(!typed.mask.empty());
      break;
    }
  }
  return 0;
}
