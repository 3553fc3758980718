// What kavconv's tests share: a scratch directory, files in it, the test icons, and running
// kavconv or another program as a shell command with its output and exit code.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "icon/icon_bitmap.h"

namespace converter_test {

// A fresh directory under the system's temporary directory, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Has(const std::string& name) const;
  std::vector<std::string> Names() const;  // sorted

 private:
  std::filesystem::path dir_;
};

struct Ran {
  int code = -1;
  std::string out;
  std::string err;
};
// Runs `command` with sh in `dir`, standard input from `input`.
Ran RunShell(const std::string& command, const std::string& dir, const std::string& input = "");
// Runs the built kavconv with arguments (each quoted for the shell) in `dir`.
Ran RunKavconv(const std::vector<std::string>& arguments, const std::string& dir,
               const std::string& input = "");
bool HaveTool(const std::string& name);
std::string Quoted(const std::string& word);

// A picture drawn as 32 lines of 16 characters, "#" set.
icon::Icon IconOf(const std::vector<std::string>& lines);
std::string Picture(const icon::Icon& icon);  // as IconOf takes it, one line each

struct NamedIcon {
  std::string name;
  icon::Icon icon;
};
// Clear, full, a checkerboard, each edge column and row alone, and one of everything.
std::vector<NamedIcon> TestIcons();

}  // namespace converter_test
