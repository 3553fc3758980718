// What the fuzzers that check properties share: a failed check stops the run as a finding, a
// file read whole, and a directory of the fuzzer's own for the files a run writes: in memory
// (/dev/shm) where there is one, so that the saves' flushes cost nothing; removed again when the
// fuzzer ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fuzz {

inline void Check(bool condition) {
  if (!condition) ::abort();
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline const std::string& ScratchDirectory() {
  // Never destroyed, so that the removal at exit still finds the name.
  static const std::string& path = *[] {
    std::error_code error;
    const std::string base = std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "/tmp";
    auto* made = new std::string(base + "/kav-fuzz-XXXXXX");
    if (::mkdtemp(made->data()) == nullptr) ::abort();
    return made;
  }();
  static const bool removed_at_exit =
      ::atexit([] { std::filesystem::remove_all(ScratchDirectory()); }) == 0;
  (void)removed_at_exit;
  return path;
}

}  // namespace fuzz
