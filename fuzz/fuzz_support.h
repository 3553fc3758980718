// What the fuzzers that check properties share: a failed check stops the run as a finding, a
// file read whole, and a directory of the fuzzer's own for the files a run writes: in memory
// (/dev/shm) where there is one, so that the saves' flushes cost nothing; removed again when the
// fuzzer ends, also on a finding. A fuzzer killed by a crash or a timeout cannot remove its own:
// the next one to start removes those whose process is gone.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fuzz {

namespace detail {

constexpr char kScratchPrefix[] = "kav-fuzz-";

inline std::string*& Scratch() {
  static std::string* path = nullptr;
  return path;
}

inline void RemoveScratch() {
  std::error_code ignored;
  if (Scratch() != nullptr) std::filesystem::remove_all(*Scratch(), ignored);
}

// Removes the scratch directories ("kav-fuzz-PID-XXXXXX") of fuzzers that are no longer running.
inline void RemoveOrphans(const std::string& base) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kScratchPrefix, 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + sizeof kScratchPrefix - 1, nullptr, 10);
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) {
      std::error_code ignored;
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }
}

}  // namespace detail

inline void Check(bool condition) {
  if (condition) return;
  detail::RemoveScratch();
  ::abort();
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
    detail::RemoveOrphans(base);
    auto* made = new std::string(base + "/" + detail::kScratchPrefix +
                                 std::to_string(::getpid()) + "-XXXXXX");
    if (::mkdtemp(made->data()) == nullptr) ::abort();
    detail::Scratch() = made;
    return made;
  }();
  static const bool removed_at_exit = ::atexit(detail::RemoveScratch) == 0;
  (void)removed_at_exit;
  return path;
}

}  // namespace fuzz
