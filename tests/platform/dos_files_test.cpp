// The DOS file services on the host: upper-casing the file name only, finding case variants,
// reading, and the atomic replace with its failures (made in ways that hold for root too): what
// it refuses to touch, as root and as nobody, what it keeps, and kills in the middle of saves.
#include "platform/dos/dos_files.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dos/file_batch.h"
#include "tests/platform/files_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace files_fixture;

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
  // A batch's scope, which reads each directory once, finds the same.
  const platform::FileBatch scope;
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& c : cases)
      EXPECT_EQ(platform::ResolveCaseVariant(c.asked), c.found) << c.asked << " pass " << pass;
  }
}

// Within a scope the directory is read once, and what the batch itself creates or removes
// meanwhile is still answered rightly.
TEST(DosFilesTest, CaseVariantScopeFollowsTheBatchsOwnFiles) {
  TempDir dir;
  WriteFile(dir / "old.png", "o");
  WriteFile(dir / "gone.png", "g");
  const platform::FileBatch scope;
  EXPECT_EQ(platform::ResolveCaseVariant(dir / "OLD.PNG"), dir / "old.png");
  // A new name, then created: a later spelling of it finds it.
  EXPECT_EQ(platform::ResolveCaseVariant(dir / "New.png"), dir / "New.png");
  ASSERT_TRUE(platform::ReplaceFileAtomically(dir / "New.png", "n").ok);
  EXPECT_EQ(platform::ResolveCaseVariant(dir / "NEW.PNG"), dir / "New.png");
  // A new name that was never created stands for nothing: its other spelling stays as asked.
  EXPECT_EQ(platform::ResolveCaseVariant(dir / "Never.png"), dir / "Never.png");
  EXPECT_EQ(platform::ResolveCaseVariant(dir / "NEVER.PNG"), dir / "NEVER.PNG");
  // A variant removed since the directory was read is not handed out.
  fs::remove(dir / "gone.png");
  EXPECT_EQ(platform::ResolveCaseVariant(dir / "GONE.PNG"), dir / "GONE.PNG");
  // The same directory spelled another way is the same directory.
  EXPECT_EQ(platform::ResolveCaseVariant(dir.path() + "/./OLD.png"), dir.path() + "/./old.png");
  // A replace of a new spelling goes over the variant, as outside a scope.
  ASSERT_TRUE(platform::ReplaceFileAtomically(dir / "OLD.PNG", "replaced").ok);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"New.png", "old.png"}));
  EXPECT_EQ(ReadFile(dir / "old.png"), "replaced");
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

TEST(DosFilesTest, ReadingGivesTheBytesOrTheHostsReason) {
  TempDir dir;
  WriteFile(dir / "smile.c", std::string("a\r\nb\0", 5));
  fs::create_directory(dir / "KAV.CFG");
  // Opening a pipe for reading would wait for a writer that never comes.
  ASSERT_EQ(::mkfifo((dir / "PIPE.C").c_str(), 0644), 0) << std::strerror(errno);

  const platform::FileStart read = platform::ReadFileStart(dir / "SMILE.C", 100);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.bytes, std::string("a\r\nb\0", 5));
  platform::OpenResult opened = platform::OpenForReading(dir / "SMILE.C", 100);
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
      {dir / "pipe.c", "Not a regular file (a named pipe)"},
  };
  for (const auto& f : failures) {
    const platform::FileStart failed = platform::ReadFileStart(f.path, 100);
    EXPECT_FALSE(failed.ok) << f.path;
    EXPECT_EQ(failed.error, f.reason) << f.path;
    const platform::OpenResult not_opened = platform::OpenForReading(f.path, 100);
    EXPECT_FALSE(not_opened.stream) << f.path;
    EXPECT_EQ(not_opened.error, f.reason) << f.path;
  }
}

// However large a file, a reader gets only the bytes its format can need.
TEST(DosFilesTest, ReadingStopsAtTheReadLimit) {
  TempDir dir;
  WriteFile(dir / "SMALL.C", "0123456789");
  {
    std::ofstream huge(dir / "HUGE.C", std::ios::binary);
    huge << std::string(1000, ' ');
  }
  fs::resize_file(dir / "HUGE.C", 1ull << 30);  // 1 GiB, the rest a hole
  const struct {
    const char* name;
    size_t limit, bytes;
  } cases[] = {{"SMALL.C", 0, 0},   {"SMALL.C", 4, 4},      {"SMALL.C", 10, 10},
               {"SMALL.C", 64, 10}, {"HUGE.C", 4096, 4096}, {"HUGE.C", 70000, 70000},
               {"EMPTY.C", 64, 0}};
  WriteFile(dir / "EMPTY.C", "");
  for (const auto& c : cases) {
    const platform::FileStart read = platform::ReadFileStart(dir / c.name, c.limit);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.bytes.size(), c.bytes) << c.name << " " << c.limit;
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

// ---- What a replace may touch: only regular files, trusted links, files the user may write ----

#define REQUIRE_ROOT() \
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: files of other users, mknod"

TEST(SafeReplaceTest, OnlyARegularFileIsReplacedAndNothingElseChanges) {
  REQUIRE_ROOT();
  TempDir dir;
  ASSERT_EQ(::mknod((dir / "DEVICE.C").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
  ASSERT_EQ(::mkfifo((dir / "FIFO.C").c_str(), 0666), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", (dir / "SOCKET.C").c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(sock);
  fs::create_directory(dir / "FOLDER.C");
  for (const char* name : {"DEVICE.C", "FIFO.C", "SOCKET.C", "FOLDER.C"})
    fs::create_symlink(dir / name, dir / (std::string("to-") + name));
  const auto names_before = dir.Names();

  const struct {
    const char* name;
    std::string reason;
    mode_t type;
  } cases[] = {
      {"DEVICE.C", "Not a regular file (a device)", S_IFCHR},
      {"FIFO.C", "Not a regular file (a named pipe)", S_IFIFO},
      {"SOCKET.C", "Not a regular file (a socket)", S_IFSOCK},
      {"FOLDER.C", std::strerror(EISDIR), S_IFDIR},
  };
  for (const auto& c : cases) {
    for (const std::string& asked : {std::string(c.name), "to-" + std::string(c.name)}) {
      SCOPED_TRACE(asked);
      EXPECT_EQ(Save(dir / asked, "new"), c.reason);
      EXPECT_EQ(Lstat(dir / c.name).st_mode & S_IFMT, c.type);
      EXPECT_EQ(dir.Names(), names_before);
    }
  }
  EXPECT_EQ(Lstat(dir / "DEVICE.C").st_rdev, ::makedev(1, 3));
}

// A link in a directory is trusted when it belongs to the saver or to the directory's owner;
// anyone else may have planted it there to turn the save against another file.
TEST(SafeReplaceTest, ALinkIsFollowedOnlyWhenItsOwnerIsTrusted) {
  REQUIRE_ROOT();
  const struct {
    const char* name;
    mode_t directory_mode;
    uid_t link_owner;
    bool followed;
  } cases[] = {
      {"the saver's own link", 0777, 0, true},
      {"the directory owner's link", 0777, kOtherUser, true},
      {"a third user's link", 0777, kThirdUser, false},
      {"a third user's link in a sticky directory", 01777, kThirdUser, false},
      {"the directory owner's link in a sticky directory", 01777, kOtherUser, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directory(dir / "shared");
    ::chown((dir / "shared").c_str(), kOtherUser, kOtherUser);
    ::chmod((dir / "shared").c_str(), c.directory_mode);
    WriteFile(dir / "victim", "victim's own");
    fs::create_symlink(dir / "victim", dir / "shared/KAV.CFG");
    ASSERT_EQ(::lchown((dir / "shared/KAV.CFG").c_str(), c.link_owner, c.link_owner), 0);
    EXPECT_EQ(Save(dir / "shared/kav.cfg", "1 2 3\r\n"),
              c.followed ? "ok" : "Link owned by another user, not followed");
    EXPECT_EQ(ReadFile(dir / "victim"), c.followed ? "1 2 3\r\n" : "victim's own");
    EXPECT_TRUE(fs::is_symlink(dir / "shared/KAV.CFG"));
    EXPECT_EQ(dir.Names("shared"), std::vector<std::string>{"KAV.CFG"});
  }
}

TEST(SafeReplaceTest, LinksAreFollowedOneByOneRelativeToTheirOwnDirectory) {
  TempDir dir;
  fs::create_directories(dir / "a/b");
  WriteFile(dir / "a/b/icon.c", "old");
  fs::create_symlink("b/icon.c", dir / "a/hop.c");     // relative to a/
  fs::create_symlink("a/hop.c", dir / "START.C");      // relative to the top
  fs::create_symlink("b/missing.c", dir / "a/new.c");  // a link to a file not made yet
  fs::create_symlink("loop.c", dir / "loop.c");
  EXPECT_EQ(Save(dir / "start.c", "via two links"), "ok");
  EXPECT_EQ(ReadFile(dir / "a/b/icon.c"), "via two links");
  EXPECT_EQ(Save(dir / "a/new.c", "made"), "ok");
  EXPECT_EQ(ReadFile(dir / "a/b/missing.c"), "made");
  EXPECT_EQ(Save(dir / "loop.c", "x"), std::strerror(ELOOP));
  EXPECT_EQ(dir.Names("a/b"), (std::vector<std::string>{"icon.c", "missing.c"}));
  EXPECT_TRUE(fs::is_symlink(dir / "START.C"));
}

// Whether a file may be replaced is what a direct write to it would be told: root may write a
// read-only file and so may save over it, nobody may not. Replacing keeps what the file is.
TEST(SafeReplaceTest, ARefusedOrKeptFileAsRootAndAsNobody) {
  REQUIRE_ROOT();
  const struct {
    const char* name;
    bool as_nobody;
    uid_t owner;
    gid_t group;
    mode_t mode;
    std::string outcome;
    bool same_file;  // written in place: same inode, owner and group kept
    mode_t directory_mode = 0777;
  } cases[] = {
      {"root, own read-only file", false, 0, 0, 0444, "ok", false},
      {"root, another user's read-only file", false, kOtherUser, kOtherUser, 0444, "ok", false},
      {"nobody, own read-only file", true, kNobody, kNogroup, 0444, "Permission denied", true},
      {"nobody, root's file in a shared directory", true, 0, 0, 0644, "Permission denied", true},
      {"nobody, root's file open to all", true, 0, 0, 0666, "ok", true},
      {"nobody, root's group-writable file", true, 0, kNogroup, 0664, "ok", true},
      {"nobody, own file of a group nobody is not in", true, kNobody, kOtherUser, 0644, "ok", true},
      {"nobody, own file", true, kNobody, kNogroup, 0640, "ok", false},
      // A direct write would go in; so does the save, in place, with no new file beside it.
      {"nobody, a file open to all in root's directory", true, 0, 0, 0666, "ok", true, 0755},
      {"nobody, own file in root's directory", true, kNobody, kNogroup, 0644, "ok", true, 0755},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ::chmod(dir.path().c_str(), c.directory_mode);
    const std::string path = dir / "ICON.C";
    WriteFile(path, "old icon");
    ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    const struct stat before = Lstat(path);
    const auto save = [&] { return Save(dir / "icon.c", "new icon, longer than the old"); };
    EXPECT_EQ(c.as_nobody ? AsNobody(save) : save(), c.outcome);

    const struct stat after = Lstat(path);
    EXPECT_EQ(ReadFile(path), c.outcome == "ok" ? "new icon, longer than the old" : "old icon");
    EXPECT_EQ(after.st_uid, c.owner);
    EXPECT_EQ(after.st_gid, c.group);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    if (c.same_file) {
      EXPECT_EQ(after.st_ino, before.st_ino);
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"ICON.C"});
  }
}

TEST(SafeReplaceTest, AFileWithSeveralHardLinksIsWrittenInPlace) {
  TempDir dir;
  WriteFile(dir / "ICON.C", "old icon, the longer one");
  fs::create_hard_link(dir / "ICON.C", dir / "other-name.c");
  const ino_t inode = Lstat(dir / "ICON.C").st_ino;
  for (const std::string bytes : {"shorter", "a new icon that is longer than both before"}) {
    EXPECT_EQ(Save(dir / "icon.c", bytes), "ok");
    EXPECT_EQ(ReadFile(dir / "other-name.c"), bytes);
    EXPECT_EQ(Lstat(dir / "ICON.C").st_ino, inode);
    EXPECT_EQ(Lstat(dir / "ICON.C").st_nlink, 2u);
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"ICON.C", "other-name.c"}));

  // Too big for the file size limit: refused before any old byte is overwritten.
  struct rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string outcome = Save(dir / "ICON.C", std::string(4096, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(outcome, std::strerror(EFBIG));
  EXPECT_EQ(ReadFile(dir / "ICON.C"), "a new icon that is longer than both before");
}

// Where the file system has no unnamed files a hidden name stands in; it goes again as well.
TEST(SafeReplaceTest, HiddenTemporaryNameWhereUnnamedFilesAreMissing) {
  TempDir dir;
  const auto named = platform::TemporaryFile::kNamed;
  EXPECT_EQ(Save(dir / "NEW.C", "first", named), "ok");
  ::chmod((dir / "NEW.C").c_str(), 0640);
  EXPECT_EQ(Save(dir / "NEW.C", "second", named), "ok");
  EXPECT_EQ(ReadFile(dir / "NEW.C"), "second");
  EXPECT_EQ(Lstat(dir / "NEW.C").st_mode & 0777, 0640u);
  EXPECT_EQ(Save(dir / "NEW.C/x", "x", named), std::strerror(ENOTDIR));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"NEW.C"});
}

// SIGKILL at any moment of a save, many times over: the file is always whole (old or new
// content) and nothing else is ever left in the directory. Each saver starts on an empty
// directory, so the kills land in first saves (a new name) and in replaces alike; every other
// kill waits until the saver says it has saved twice, so some land in replaces however slowly a
// loaded machine syncs.
TEST(SafeReplaceTest, KillsDuringSavesLeaveNoTemporaryFile) {
  TempDir dir;
  // Orphans of a killed saver come to this process, so the check waits for them too.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::string short_text = "short icon\r\n", long_text(3000, 'L');
  std::mt19937 random(12345);
  int replaced_files = 0;
  for (int kill = 0; kill < 400; ++kill) {
    fs::remove(dir / "ICON.C");
    int saved[2];
    ASSERT_EQ(::pipe(saved), 0);
    const pid_t saver = ::fork();
    if (saver == 0) {
      ::close(saved[0]);
      for (unsigned i = 0;; ++i) {
        platform::ReplaceFileAtomically(dir / "ICON.C", i % 2 ? long_text : short_text);
        [[maybe_unused]] const ssize_t told = ::write(saved[1], "s", 1);
      }
    }
    ::close(saved[1]);
    if (kill % 2) {
      char two[2];
      for (ssize_t got = 0; got < 2;) {
        const ssize_t n = ::read(saved[0], two + got, 2 - got);
        if (n <= 0) break;
        got += n;
      }
    }
    ::usleep(random() % 3000);
    ::kill(saver, SIGKILL);
    int status;
    while (::waitpid(-1, &status, 0) > 0 || errno == EINTR) {
    }
    ::close(saved[0]);
    const auto names = dir.Names();
    ASSERT_TRUE(names.empty() || names == std::vector<std::string>{"ICON.C"})
        << "after kill " << kill << ": " << names.back();
    if (names.empty()) continue;
    const std::string content = ReadFile(dir / "ICON.C");
    ASSERT_TRUE(content == short_text || content == long_text) << content.size() << " bytes";
    replaced_files += content == long_text;
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  EXPECT_GT(replaced_files, 0);  // the kills did land after replaces, not only before the first
}

}  // namespace
