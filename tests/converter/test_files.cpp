// Scratch files, shell commands and test icons for kavconv's tests.
#include "test_files.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace converter_test {

namespace fs = std::filesystem;

// The process id and a random number in the name keep test programs running at the same time out
// of each other's directories.
ScratchDir::ScratchDir() {
  std::random_device random;
  dir_ = fs::temp_directory_path() /
         ("kavconv_test_" + std::to_string(::getpid()) + "_" + std::to_string(random()));
  fs::create_directories(dir_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // A test may have taken write permission off the directory, and its entries could then not be
  // deleted, so the owner's rights come back first. The error_code overloads report failure
  // without throwing, as a destructor must not throw.
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(dir_, ignored);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before a
  // command reads it.
  std::ofstream(dir_ / name, std::ios::binary) << bytes;
}

// A file that can't be opened reads as "", the same as an empty one; Has tells them apart.
std::string ScratchDir::Read(const std::string& name) const {
  std::ifstream in(dir_ / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool ScratchDir::Has(const std::string& name) const {
  return fs::exists(dir_ / name);
}

std::vector<std::string> ScratchDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives no particular order, so sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

// Inside single quotes sh takes everything literally except the quote itself, so that one closes,
// is escaped and reopens: it's becomes 'it'\''s'. An empty word becomes '' and still counts as an
// argument.
std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

Ran RunShell(const std::string& command, const std::string& dir, const std::string& input) {
  // Input and captured output live in their own directory, so they never show among the names in
  // `dir`.
  ScratchDir io;
  io.Write("in", input);
  // The parentheses make the redirections cover all of a command such as "a; b". If cd fails,
  // nothing runs and both outputs read as empty.
  const std::string full = "cd " + Quoted(dir) + " && (" + command + ") <" + Quoted(io.Path("in")) +
                           " >" + Quoted(io.Path("out")) + " 2>" + Quoted(io.Path("err"));
  const int status = std::system(full.c_str());
  Ran ran;
  // -1 means the shell did not exit normally or could not be started.
  ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ran.out = io.Read("out");
  ran.err = io.Read("err");
  return ran;
}

Ran RunKavconv(const std::vector<std::string>& arguments, const std::string& dir,
               const std::string& input) {
  std::string command = Quoted(KAVCONV_PROGRAM);
  for (const std::string& argument : arguments) command += " " + Quoted(argument);
  return RunShell(command, dir, input);
}

bool HaveTool(const std::string& name) {
  return std::system(("command -v " + Quoted(name) + " >/dev/null 2>&1").c_str()) == 0;
}

icon::Icon IconOf(const std::vector<std::string>& lines) {
  icon::Icon picture;
  // Short lines and missing rows leave their pixels untouched; anything past 16 columns or 32 rows
  // is ignored.
  for (size_t row = 0; row < lines.size() && row < 32; ++row)
    for (size_t column = 0; column < lines[row].size() && column < 16; ++column)
      if (lines[row][column] == '#')
        icon::SetPixel(picture, static_cast<int16_t>(column), static_cast<int16_t>(row));
  return picture;
}

std::string Picture(const icon::Icon& picture) {
  std::string text;
  for (int16_t row = 0; row < 32; ++row) {
    for (int16_t column = 0; column < 16; ++column)
      text += icon::GetPixel(picture, column, row) ? '#' : '.';
    text += '\n';
  }
  return text;
}

std::vector<NamedIcon> TestIcons() {
  std::vector<NamedIcon> icons;
  icon::Icon clear;
  icons.push_back({"clear", clear});
  icon::Icon full;
  icon::Invert(full);
  icons.push_back({"full", full});
  icon::Icon checkerboard;
  for (int16_t row = 0; row < 32; ++row)
    for (int16_t column = 0; column < 16; ++column)
      if ((row + column) % 2 == 0) icon::SetPixel(checkerboard, column, row);
  icons.push_back({"checkerboard", checkerboard});
  // Columns 7 and 8 meet where the left and right bytes of a row join.
  for (int16_t column : {0, 7, 8, 15}) {
    icon::Icon edge;
    for (int16_t row = 0; row < 32; ++row) icon::SetPixel(edge, column, row);
    icons.push_back({"column" + std::to_string(column), edge});
  }
  for (int16_t row : {0, 31}) {
    icon::Icon edge;
    for (int16_t column = 0; column < 16; ++column) icon::SetPixel(edge, column, row);
    icons.push_back({"row" + std::to_string(row), edge});
  }
  // Distinct bytes in every row of both halves, so a swapped half, row or bit order shows.
  icon::Icon mixed;
  // Values wrap at 256: row 7 gives 7 * 37 + 1 = 260, stored as 4, on the left and 205 on the
  // right.
  for (int row = 0; row < 32; ++row) {
    icon::LeftRow(mixed, row) = static_cast<uint8_t>(row * 37 + 1);
    icon::RightRow(mixed, row) = static_cast<uint8_t>(row * 11 + 0x80);
  }
  icons.push_back({"mixed", mixed});
  return icons;
}

}  // namespace converter_test
