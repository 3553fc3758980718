// The DOS file services on the host: upper-casing the file name only, finding case variants,
// reading, and the atomic replace with its failures (made in ways that hold for root too).
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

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

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Slurp(std::istream& in) {
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DosFilesTest, UpperCaseFileNameLeavesTheDirectoriesAlone) {
  const struct {
    std::string path, expected;
  } cases[] = {
      {"icons/smile.c", "icons/SMILE.C"},
      {"/home/user/Work/a-b_9.ico", "/home/user/Work/A-B_9.ICO"},
      {"Dir\\sub\\x.c", "Dir\\sub\\X.C"},
      {"smile", "SMILE"},
      {"dir/", "dir/"},
      {"", ""},
      {"caf\xc3\xa9.c", "CAF\xc3\xa9.C"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::UpperCaseFileName(c.path), c.expected);
}

TEST(DosFilesTest, CaseVariantsOfTheLastComponentAreFound) {
  TempDir dir;
  WriteFile(dir / "smile.c", "s");
  fs::create_directory(dir / "Sub");
  WriteFile(dir / "Sub/inner.c", "i");
  WriteFile(dir / "twin.c", "1");
  WriteFile(dir / "TWIN.c", "2");
  const struct {
    std::string asked, found;
  } cases[] = {
      {dir / "smile.c", dir / "smile.c"},
      {dir / "SMILE.C", dir / "smile.c"},
      {dir / "Smile.C", dir / "smile.c"},
      {dir / "SUB", dir / "Sub"},
      {dir / "Sub/INNER.C", dir / "Sub/inner.c"},
      {dir / "SUB/inner.c", dir / "SUB/inner.c"},  // directories are not looked up
      {dir / "missing.c", dir / "missing.c"},
      {dir / "TWIN.c", dir / "TWIN.c"},
      {dir / "twin.C", dir / "TWIN.c"},  // several variants: always the same one
      {dir / "smile.c/x", dir / "smile.c/x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ResolveCaseVariant(c.asked), c.found);
}

TEST(DosFilesTest, CaseVariantInTheCurrentDirectory) {
  TempDir dir;
  WriteFile(dir / "kav.cfg", "1 2");
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  EXPECT_EQ(platform::ResolveCaseVariant("KAV.CFG"), "kav.cfg");
  EXPECT_TRUE(platform::FileExists("KAV.CFG"));
  EXPECT_EQ(fs::canonical(platform::CurrentDirectory()), fs::canonical(dir.path()));
  fs::current_path(before);
}

TEST(DosFilesTest, ExistenceMeansARegularFile) {
  TempDir dir;
  WriteFile(dir / "a.c", "a");
  fs::create_directory(dir / "KAV.CFG");
  EXPECT_TRUE(platform::FileExists(dir / "a.c"));
  EXPECT_TRUE(platform::FileExists(dir / "A.C"));
  EXPECT_FALSE(platform::FileExists(dir / "KAV.CFG"));
  EXPECT_FALSE(platform::FileExists(dir / "b.c"));
  EXPECT_FALSE(platform::FileExists(dir / "a.c/b.c"));
}

TEST(DosFilesTest, OpenForReadingGivesTheBytesOrTheHostsReason) {
  TempDir dir;
  WriteFile(dir / "smile.c", std::string("a\r\nb\0", 5));
  fs::create_directory(dir / "KAV.CFG");
  // Opening a pipe for reading would wait for a writer that never comes.
  ASSERT_EQ(::mkfifo((dir / "PIPE.C").c_str(), 0644), 0) << std::strerror(errno);

  platform::OpenResult opened = platform::OpenForReading(dir / "SMILE.C");
  ASSERT_TRUE(opened.stream) << opened.error;
  EXPECT_EQ(Slurp(*opened.stream), std::string("a\r\nb\0", 5));

  const struct {
    std::string path, reason;
  } failures[] = {
      {dir / "KAV.CFG", std::strerror(EISDIR)},
      {dir / "kav.cfg", std::strerror(EISDIR)},
      {dir / "missing.c", std::strerror(ENOENT)},
      {dir / "smile.c/inner.c", std::strerror(ENOTDIR)},
      {dir / std::string(300, 'n'), std::strerror(ENAMETOOLONG)},
      {dir / "pipe.c", "Not a regular file"},
  };
  for (const auto& f : failures) {
    const platform::OpenResult failed = platform::OpenForReading(f.path);
    EXPECT_FALSE(failed.stream) << f.path;
    EXPECT_EQ(failed.error, f.reason) << f.path;
  }
}

TEST(DosFilesTest, ReplaceCreatesAFileWithTheUsualModeAndNoLeftovers) {
  TempDir dir;
  const mode_t old_mask = ::umask(022);
  const platform::ReplaceResult result = platform::ReplaceFileAtomically(dir / "NEW.C", "new\r\n");
  ::umask(old_mask);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(ReadFile(dir / "NEW.C"), "new\r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"NEW.C"});
  struct stat info;
  ASSERT_EQ(::stat((dir / "NEW.C").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);

  ASSERT_TRUE(platform::ReplaceFileAtomically(dir / "EMPTY", "").ok);
  EXPECT_EQ(ReadFile(dir / "EMPTY"), "");
  // A name close to the host's limit still gets a temporary file beside it.
  const std::string long_name(250, 'L');
  ASSERT_TRUE(platform::ReplaceFileAtomically(dir / long_name, "x").ok);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"EMPTY", long_name, "NEW.C"}));
}

TEST(DosFilesTest, ReplaceKeepsTheModeAndReplacesACaseVariant) {
  TempDir dir;
  WriteFile(dir / "smile.c", "old contents that are longer");
  ::chmod((dir / "smile.c").c_str(), 0640);
  // Root may give the file away, and then the saved file goes back to its owner.
  const bool can_give_away = ::chown((dir / "smile.c").c_str(), 4321, 4322) == 0;
  const platform::ReplaceResult result = platform::ReplaceFileAtomically(dir / "SMILE.C", "new");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"smile.c"});
  EXPECT_EQ(ReadFile(dir / "smile.c"), "new");
  struct stat info;
  ASSERT_EQ(::stat((dir / "smile.c").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  if (can_give_away) {
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
  }
}

TEST(DosFilesTest, ReplaceWritesThroughASymbolicLink) {
  TempDir dir;
  fs::create_directory(dir / "real");
  WriteFile(dir / "real/icon.c", "old");
  fs::create_symlink(dir / "real/icon.c", dir / "LINK.C");
  ASSERT_TRUE(platform::ReplaceFileAtomically(dir / "LINK.C", "new").ok);
  EXPECT_TRUE(fs::is_symlink(dir / "LINK.C"));
  EXPECT_EQ(ReadFile(dir / "real/icon.c"), "new");
  EXPECT_EQ(dir.Names("real"), std::vector<std::string>{"icon.c"});
}

TEST(DosFilesTest, FailedReplaceReportsWhyAndLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  WriteFile(dir / "plain", "plain file");
  WriteFile(dir / "OLD.C", "old icon");
  fs::create_directory(dir / "FOLDER.C");
  WriteFile(dir / "FOLDER.C/keep", "kept");
  const auto names_before = dir.Names();
  const struct {
    const char* name;
    std::string path, reason;
  } cases[] = {
      {"directory is a regular file", dir / "plain/ICON.C", std::strerror(ENOTDIR)},
      {"missing directory", dir / "missing/ICON.C", std::strerror(ENOENT)},
      {"name too long", dir / (std::string(300, 'N') + ".C"), std::strerror(ENAMETOOLONG)},
      {"a directory stands in the way", dir / "folder.c", std::strerror(EISDIR)},
      {"path ends in a separator", dir / "", std::strerror(EISDIR)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::ReplaceResult result = platform::ReplaceFileAtomically(c.path, "new");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, c.reason);
    EXPECT_EQ(dir.Names(), names_before);
    EXPECT_EQ(dir.Names("FOLDER.C"), std::vector<std::string>{"keep"});
    EXPECT_EQ(ReadFile(dir / "plain"), "plain file");
    EXPECT_EQ(ReadFile(dir / "OLD.C"), "old icon");
  }
}

// A write that fails halfway, as on a full disk: the file size limit stops root as well.
TEST(DosFilesTest, WriteFailingHalfwayKeepsTheOldFile) {
  TempDir dir;
  WriteFile(dir / "OLD.C", "old icon");
  struct rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const platform::ReplaceResult result =
      platform::ReplaceFileAtomically(dir / "OLD.C", std::string(4096, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, std::strerror(EFBIG));
  EXPECT_EQ(ReadFile(dir / "OLD.C"), "old icon");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"OLD.C"});
}

}  // namespace
