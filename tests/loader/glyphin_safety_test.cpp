// GLYPHIN against what others may have left in its way: a font file it may not write (as root
// and as nobody, through setpriv), a font name that is a link planted by another user, kills in
// the middle of loads, and file names whose control bytes would otherwise reach the terminal.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "icon/icon_bitmap.h"
#include "icon/icon_source_file.h"
#include "loader/glyphin.h"
#include "platform/console_fonts/character_generator.h"
#include "platform/console_fonts/gzip.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A PSF2 font of 256 glyphs, 8 x 16, every glyph byte distinct from its neighbours.
std::string SmallPsf2() {
  std::string font = "\x72\xb5\x4a\x86";
  for (uint32_t word : {0u, 32u, 0u, 256u, 16u, 16u, 8u}) {
    for (int shift = 0; shift < 32; shift += 8) font += static_cast<char>(word >> shift & 0xff);
  }
  for (int i = 0; i < 256 * 16; ++i) font += static_cast<char>(i * 37 % 253 + 1);
  return font;
}

std::string IconFile() {
  icon::Icon picture{};
  for (int row = 0; row < 32; ++row)
    icon::LeftRow(picture, row) = static_cast<uint8_t>(row * 8 + 1);
  return icon::IconSourceText(picture, "ROWS");
}

class GlyphinSafetyTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "glyphin-safety-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // A shared directory, as /tmp is, so that other users can work and plant things in it.
    ::chmod(dir_.c_str(), 01777);
    WriteFile(dir_ / "ROWS.C", IconFile());
    ::chmod((dir_ / "ROWS.C").c_str(), 0644);
  }
  void TearDown() override { fs::remove_all(dir_); }

  struct Outcome {
    int exit_code = -1;
    std::string out;
  };

  // Runs the built glyphin on ROWS.C in the directory, GLYPHIN_FONT set to `font`, its output
  // read through a pipe; `as_nobody` runs it through setpriv as the user nobody.
  // `file_size_limit` (bytes) is set as `ulimit -f` would.
  Outcome Run(const std::string& font, bool as_nobody = false,
              rlim_t file_size_limit = RLIM_INFINITY) const {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(pipe_ends[1], 1);
      ::close(pipe_ends[0]);
      ::close(pipe_ends[1]);
      ::setsid();
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      ::setenv("GLYPHIN_FONT", font.c_str(), 1);
      const struct rlimit limit = {file_size_limit, file_size_limit};
      if (file_size_limit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
      if (as_nobody) {
        ::execl("/usr/bin/setpriv", "setpriv", "--reuid=nobody", "--regid=nogroup",
                "--clear-groups", GLYPHIN_PROGRAM, "ROWS.C", static_cast<char*>(nullptr));
      } else {
        ::execl(GLYPHIN_PROGRAM, GLYPHIN_PROGRAM, "ROWS.C", static_cast<char*>(nullptr));
      }
      ::_exit(127);
    }
    ::close(pipe_ends[1]);
    Outcome outcome;
    char buffer[512];
    ssize_t got;
    while ((got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0) outcome.out.append(buffer, got);
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

#define REQUIRE_ROOT() \
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users"

TEST_F(GlyphinSafetyTest, AReadOnlyFontIsRefusedAsADirectWriteWouldBe) {
  REQUIRE_ROOT();
  const std::string font = SmallPsf2();
  const struct {
    const char* name;
    uid_t owner;
    mode_t mode;
    bool as_nobody;
    int exit_code;
    std::string out;
  } cases[] = {
      {"nobody, own read-only font", 65534, 0444, true, 4,
       "\nCan't load the icon into the font font.psf: Permission denied.\a\n"},
      {"nobody, root's font in a shared directory", 0, 0644, true, 4,
       "\nCan't load the icon into the font font.psf: Permission denied.\a\n"},
      {"root, own read-only font (root may write it)", 0, 0444, false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_ / "font.psf", font);
    ASSERT_EQ(::chown((dir_ / "font.psf").c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(::chmod((dir_ / "font.psf").c_str(), c.mode), 0);
    const Outcome outcome = Run("font.psf", c.as_nobody);
    EXPECT_EQ(outcome.exit_code, c.exit_code);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(ReadFile(dir_ / "font.psf") == font, c.exit_code != 0);
    struct stat info;
    ASSERT_EQ(::stat((dir_ / "font.psf").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.mode);
    EXPECT_EQ(info.st_uid, c.owner);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ROWS.C", "font.psf"}));
  }
}

TEST_F(GlyphinSafetyTest, AFontLinkPlantedByAnotherUserIsNotFollowed) {
  REQUIRE_ROOT();
  fs::create_directory(dir_ / "mine");
  const std::string font = SmallPsf2();
  WriteFile(dir_ / "mine/font.psf", font);
  fs::create_symlink(dir_ / "mine/font.psf", dir_ / "planted.psf");
  ASSERT_EQ(::lchown((dir_ / "planted.psf").c_str(), 4321, 4321), 0);
  fs::create_symlink(dir_ / "mine/font.psf", dir_ / "own.psf");

  const Outcome planted = Run("planted.psf");
  EXPECT_EQ(planted.exit_code, 4);
  EXPECT_EQ(planted.out,
            "\nCan't load the icon into the font planted.psf: Link owned by another user, not "
            "followed.\a\n");
  EXPECT_TRUE(ReadFile(dir_ / "mine/font.psf") == font);

  const Outcome own = Run("own.psf");
  EXPECT_EQ(own.exit_code, 0) << own.out;
  EXPECT_FALSE(ReadFile(dir_ / "mine/font.psf") == font);
  EXPECT_TRUE(fs::is_symlink(dir_ / "own.psf"));
}

// SIGKILL of glyphin, or of its whole process group (kill -9 -PGID, timeout -s KILL), at any
// moment of a load: the font, under each of its names, is always whole and nothing is left
// beside it. A gzipped font with a second name is written in place.
TEST_F(GlyphinSafetyTest, KillsDuringLoadsLeaveNoTemporaryFile) {
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  std::string gzipped;
  ASSERT_TRUE(platform::Gzip(SmallPsf2(), gzipped));
  const struct {
    const char* name;
    std::string font;
    bool hard_linked, whole_group;
  } cases[] = {
      {"glyphin killed", SmallPsf2(), false, false},
      {"its group killed", SmallPsf2(), false, true},
      {"gzipped with a second name, glyphin killed", gzipped, true, false},
      {"gzipped with a second name, its group killed", gzipped, true, true},
  };
  std::mt19937 random(4711);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> names{"ROWS.C", "font.psf"};
    if (c.hard_linked) names.push_back("other.psf");
    std::string after;
    for (int kill = 0; kill < 80; ++kill) {
      fs::remove(dir_ / "other.psf");
      WriteFile(dir_ / "font.psf", c.font);
      if (c.hard_linked) fs::create_hard_link(dir_ / "font.psf", dir_ / "other.psf");
      const pid_t child = ::fork();
      if (child == 0) {
        ::setsid();
        if (::chdir(dir_.c_str()) != 0) ::_exit(126);
        ::setenv("GLYPHIN_FONT", "font.psf", 1);
        ::execl(GLYPHIN_PROGRAM, GLYPHIN_PROGRAM, "ROWS.C", static_cast<char*>(nullptr));
        ::_exit(127);
      }
      ::usleep(random() % 4000);
      ::kill(c.whole_group ? -child : child, SIGKILL);
      int status;
      while (::waitpid(-1, &status, 0) > 0 || errno == EINTR) {
      }
      ASSERT_EQ(Names(), names) << "after kill " << kill;
      const std::string font = ReadFile(dir_ / "font.psf");
      if (c.hard_linked) {
        ASSERT_TRUE(ReadFile(dir_ / "other.psf") == font);
      }
      if (font != c.font) {
        if (after.empty()) after = font;
        ASSERT_TRUE(font == after) << "a damaged font after kill " << kill;
      }
    }
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// Fifty glyphin runs at once on one gzipped font, over several rounds, half of them loading one
// icon and half another: every run says it loaded, and the font is afterwards exactly what one
// of them alone would have made of it (never a torn gzip, never a mix), whether it is replaced
// by rename or, having a second name, written in place.
TEST_F(GlyphinSafetyTest, FiftyRunsAtOnceOnOneFontLeaveItAsOneRunWouldHave) {
  icon::Icon other{};
  for (int row = 0; row < 32; ++row) icon::RightRow(other, row) = static_cast<uint8_t>(255 - row);
  WriteFile(dir_ / "OTHER.C", icon::IconSourceText(other, "OTHER"));
  std::string gzipped;
  ASSERT_TRUE(platform::Gzip(SmallPsf2(), gzipped));
  const auto run = [&](const char* icon) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      ::setenv("GLYPHIN_FONT", "font.psf.gz", 1);
      ::execl(GLYPHIN_PROGRAM, GLYPHIN_PROGRAM, icon, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return child;
  };
  const auto exit_code = [](pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // What one run alone makes of the font, for each icon.
  std::vector<std::string> alone;
  for (const char* icon : {"ROWS.C", "OTHER.C"}) {
    WriteFile(dir_ / "font.psf.gz", gzipped);
    ASSERT_EQ(exit_code(run(icon)), 0);
    alone.push_back(ReadFile(dir_ / "font.psf.gz"));
  }
  for (const bool hard_linked : {false, true}) {
    SCOPED_TRACE(hard_linked ? "in place" : "by rename");
    for (int round = 0; round < 4; ++round) {
      fs::remove(dir_ / "link.psf.gz");
      WriteFile(dir_ / "font.psf.gz", gzipped);
      if (hard_linked) fs::create_hard_link(dir_ / "font.psf.gz", dir_ / "link.psf.gz");
      std::vector<pid_t> runs;
      for (int i = 0; i < 50; ++i) runs.push_back(run(i % 2 ? "OTHER.C" : "ROWS.C"));
      int failed = 0;
      for (const pid_t child : runs) failed += exit_code(child) != 0;
      EXPECT_EQ(failed, 0) << "round " << round;
      const std::string font = ReadFile(dir_ / "font.psf.gz");
      EXPECT_TRUE(font == alone[0] || font == alone[1]) << "round " << round;
      if (hard_linked) {
        EXPECT_TRUE(ReadFile(dir_ / "link.psf.gz") == font);
      }
      std::vector<std::string> names{"OTHER.C", "ROWS.C", "font.psf.gz"};
      if (hard_linked) names.push_back("link.psf.gz");
      EXPECT_EQ(Names(), names);
    }
  }
}

// A font larger than the file size limit is a write refused like any other, with its reason
// and exit code 4; glyphin is not ended by SIGXFSZ without a word.
TEST_F(GlyphinSafetyTest, AFileSizeLimitIsReportedAsAFailedLoad) {
  const std::string font = SmallPsf2();
  for (const bool hard_linked : {false, true}) {
    SCOPED_TRACE(hard_linked ? "in place" : "by rename");
    WriteFile(dir_ / "font.psf", font);
    if (hard_linked) fs::create_hard_link(dir_ / "font.psf", dir_ / "other.psf");
    const Outcome outcome = Run("font.psf", false, 1024);
    EXPECT_EQ(outcome.exit_code, 4);
    EXPECT_EQ(outcome.out, "\nCan't load the icon into the font font.psf: File too large.\a\n");
    EXPECT_TRUE(ReadFile(dir_ / "font.psf") == font);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"ROWS.C", "font.psf", "other.psf"}));
}

// A load that read part of the icon keeps its output and exit code and says so on stderr; no
// read goes further into a file than 64 values can need.
TEST_F(GlyphinSafetyTest, AnIconReadInPartAddsOneLineOnStandardError) {
  WriteFile(dir_ / "font.psf", SmallPsf2());
  std::string cr_only = IconFile();
  std::erase(cr_only, '\n');
  std::string far = IconFile();
  far.insert(far.find(",\r\n   0x") + 3, std::string(70000, ' '));  // after the first group
  const struct {
    const char* name;
    std::string text, said;
  } cases[] = {
      // One line, read in pieces of 79: the values start inside the piece after "IcnT", where
      // the loader's reads, one per value, skip ahead to the fourth value.
      {"CRONLY.C", cr_only,
       "Only 61 of 64 icon values could be read from CRONLY.C; the other rows are blank.\n"},
      {"FAR.C", far,
       "Only 8 of 64 icon values could be read from FAR.C; the other rows are blank.\n"},
      {"WHOLE.C", IconFile(), ""},
  };
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  for (const auto& c : cases) {
    WriteFile(dir_ / c.name, c.text);
    std::string out, err;
    const std::vector<std::string> arguments = {c.name};
    const loader::ExitCode code = loader::RunGlyphin(
        arguments, std::string("font.psf"),
        [] { return std::unique_ptr<platform::CharacterGenerator>(); }, out, err);
    EXPECT_EQ(code, loader::ExitCode::Loaded) << c.name;
    EXPECT_EQ(out, "") << c.name;
    EXPECT_EQ(err, c.said);
  }
  fs::current_path(before);
}

// Escape sequences in a name would act on the terminal that shows the message.
TEST_F(GlyphinSafetyTest, ControlBytesOfNamesReachTheTerminalEscaped) {
  WriteFile(dir_ / "EMPTY.C", "");
  WriteFile(dir_ / "font.psf", "not a font");
  std::string out, err;
  const auto run = [&](const std::string& icon, std::optional<std::string> font = {}) {
    out.clear();
    const std::vector<std::string> arguments = {icon};
    loader::RunGlyphin(
        arguments, font, [] { return std::unique_ptr<platform::CharacterGenerator>(); }, out, err);
    return out;
  };
  const std::string dir = dir_.string() + "/";
  const struct {
    std::string name, shown;
  } names[] = {
      {"\x1b]0;owned\x07x.c", "\\033]0;owned\\007x.c"},
      {"tab\there\r\n.c", "tab\\011here\\015\\012.c"},
      {"del\x7f.c", "del\\177.c"},
      {"c1-\xc2\x9b"
       "31m.c",
       "c1-\\302\\23331m.c"},  // U+009B, CSI as UTF-8
      {"lone-\x9b.c", "lone-\\233.c"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80.c",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80.c"},
      {"latin1-\xe9.c", "latin1-\xe9.c"},
      {"C:\\ICONS\\SMILE", "C:\\ICONS\\SMILE"},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.shown);
    EXPECT_EQ(run(dir + n.name), "Can't open " + dir + n.shown + ".\a\n");
    if (n.name.find('/') == std::string::npos && n.name.find('\\') == std::string::npos) {
      WriteFile(dir_ / n.name, "");
      EXPECT_EQ(run(dir + n.name), "\n" + dir + n.shown + " is not an icon file.\a\n");
      fs::remove(dir_ / n.name);
    }
    EXPECT_EQ(run(dir + "ROWS.C", dir + n.name), "\nCan't load the icon into the font " + dir +
                                                     n.shown + ": No such file or directory.\a\n");
  }
}

}  // namespace
