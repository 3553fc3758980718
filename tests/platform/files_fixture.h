// What the file service tests share: a temporary directory of their own, whole-file reads and
// writes, and running a piece of a test as the user nobody.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dos/dos_files.h"

namespace files_fixture {

namespace fs = std::filesystem;

class TempDir {
 public:
  // Without a directory of its own every path below would land in "/": stop the test instead.
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kav-files-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp: " + pattern);
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

  std::vector<std::string> Names(const std::string& sub = "") const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(sub.empty() ? path_ : path_ + "/" + sub)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
constexpr uid_t kOtherUser = 4321, kThirdUser = 4322;

inline struct stat Lstat(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) ADD_FAILURE() << path << ": " << std::strerror(errno);
  return info;
}

// What the saver got: "ok", or the reason it was refused.
inline std::string Outcome(const platform::ReplaceResult& result) {
  return result.ok ? "ok" : result.error;
}

inline std::string Save(
    const std::string& path, const std::string& bytes,
    platform::TemporaryFile temporary = platform::TemporaryFile::kUnnamedWherePossible) {
  return Outcome(platform::ReplaceFileAtomically(path, bytes, temporary));
}

// Runs `body` in a child process that has become `nobody` (as setpriv --reuid does) and gives
// back what it returned. Needs root to change user; the caller skips otherwise.
inline std::string AsNobody(const std::function<std::string()>& body) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    std::string answer = "could not become nobody";
    if (::setgroups(0, nullptr) == 0 && ::setresgid(kNogroup, kNogroup, kNogroup) == 0 &&
        ::setresuid(kNobody, kNobody, kNobody) == 0)
      answer = body();
    if (::write(pipe_ends[1], answer.data(), answer.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  std::string answer;
  char buffer[256];
  ssize_t got;
  while ((got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0) answer.append(buffer, got);
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return answer;
}

}  // namespace files_fixture
