// The replace under the faults a user's machine deals out: kills of the saver and of its whole
// process group at any moment, a full file system without fallocate (ext2 on a loop device the
// test makes), many writers of one file at once, and links planted in the middle of a path.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/dos_files.h"
#include "tests/platform/files_fixture.h"

namespace {

using namespace files_fixture;
using platform::TemporaryFile;

#define REQUIRE_ROOT() \
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: files of other users, loop mounts"

// Waits for every process below this one, orphans of a killed saver included.
void ReapAll() {
  int status;
  while (::waitpid(-1, &status, 0) > 0 || errno == EINTR) {
  }
}

// A saver in a process group of its own (as a program started from a shell is), saving `path`
// over and over, one byte on `told` after each save.
pid_t StartSaver(const std::string& path, const std::string& a, const std::string& b,
                 TemporaryFile temporary, int told) {
  const pid_t saver = ::fork();
  if (saver != 0) {
    ::setpgid(saver, saver);  // both sides, so the group exists before anyone kills it
    return saver;
  }
  ::setpgid(0, 0);
  for (unsigned i = 0;; ++i) {
    platform::ReplaceFileAtomically(path, i % 2 ? a : b, temporary);
    [[maybe_unused]] const ssize_t written = ::write(told, "s", 1);
  }
}

// SIGKILL of the saver, or of its whole group (kill -9 -PGID, timeout -s KILL), at any moment:
// the file, under each of its names, is always whole (old or new content) and nothing else is
// ever left in the directory. Every other kill waits until the saver has saved twice, so many
// land in the middle of a replace however slowly a loaded machine syncs.
TEST(ReplaceFaultsTest, KillsOfTheSaverOrItsGroupLeaveAWholeFileAndNothingBeside) {
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  // Long enough that its write takes many pages: a write in place cut by a kill tears at one.
  std::string long_text;
  for (int line = 0; long_text.size() < 256 * 1024; ++line)
    long_text += "0x" + std::to_string(line) + ",\r\n";
  const std::string short_text = "short icon\r\n";
  const struct {
    const char* name;
    bool hard_linked;  // a second name: written in place
    TemporaryFile temporary;
    bool whole_group;
  } cases[] = {
      {"rename, the saver killed", false, TemporaryFile::kUnnamedWherePossible, false},
      {"rename, its group killed", false, TemporaryFile::kUnnamedWherePossible, true},
      {"in place, the saver killed", true, TemporaryFile::kUnnamedWherePossible, false},
      {"in place, its group killed", true, TemporaryFile::kUnnamedWherePossible, true},
      {"hidden temporary name, the saver killed", false, TemporaryFile::kNamed, false},
      {"hidden temporary name, its group killed", false, TemporaryFile::kNamed, true},
  };
  std::mt19937 random(2027);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "ICON.C", short_text);
    std::vector<std::string> names{"ICON.C"};
    if (c.hard_linked) {
      fs::create_hard_link(dir / "ICON.C", dir / "OTHER.C");
      names.push_back("OTHER.C");
    }
    int landed_after_a_save = 0;
    for (int kill = 0; kill < 120; ++kill) {
      int told[2];
      ASSERT_EQ(::pipe(told), 0);
      const pid_t saver = StartSaver(dir / "ICON.C", long_text, short_text, c.temporary, told[1]);
      ::close(told[1]);
      char two[2];
      ssize_t got = 0;
      while (kill % 2 && got < 2) {
        const ssize_t n = ::read(told[0], two + got, 2 - got);
        if (n <= 0) break;
        got += n;
      }
      ::usleep(random() % 2000);
      ::kill(c.whole_group ? -saver : saver, SIGKILL);
      ReapAll();
      ::close(told[0]);
      ASSERT_EQ(dir.Names(), names) << "after kill " << kill;
      const std::string content = ReadFile(dir / "ICON.C");
      ASSERT_TRUE(content == short_text || content == long_text)
          << "after kill " << kill << ": " << content.size() << " bytes";
      if (c.hard_linked) {
        ASSERT_TRUE(ReadFile(dir / "OTHER.C") == content);
      }
      landed_after_a_save += got == 2;
    }
    EXPECT_GT(landed_after_a_save, 0);
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// Runs `command` through the shell, quietly; true when it succeeded.
bool Quietly(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A small ext2 file system (no fallocate there) on a loop device, mounted for the test.
class Ext2Image {
 public:
  explicit Ext2Image(const TempDir& dir) : image_(dir / "ext2.img"), mount_(dir / "mnt") {}
  ~Ext2Image() {
    if (mounted_) ::umount2(mount_.c_str(), MNT_DETACH);
  }
  // Empty when mounted, else why it could not be.
  std::string Mount() {
    if (!Quietly("command -v mkfs.ext2")) return "mkfs.ext2 is not installed (e2fsprogs)";
    fs::create_directory(mount_);
    if (!Quietly("truncate -s 2M " + image_) || !Quietly("mkfs.ext2 -q -F -m 0 -b 1024 " + image_))
      return "mkfs.ext2 could not make an image";
    if (!Quietly("mount -o loop " + image_ + " " + mount_))
      return "no loop device to mount an image on here";
    mounted_ = true;
    return {};
  }
  std::string operator/(const std::string& name) const { return mount_ + "/" + name; }
  const std::string& path() const { return mount_; }

 private:
  std::string image_, mount_;
  bool mounted_ = false;
};

// Writes into a new file until the file system says it is full.
void FillUp(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  while (::write(fd, block.data(), 1) > 0) {
  }
  ::close(fd);
}

// A disk that fills up under a save keeps the old file whole, in place and by rename alike,
// on a file system that cannot take the room ahead (ext2 has no fallocate).
TEST(ReplaceFaultsTest, AFullExt2DiskKeepsTheOldFileInPlaceAndByRename) {
  REQUIRE_ROOT();
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);  // nobody finds the file system below
  Ext2Image disk(dir);
  if (const std::string why = disk.Mount(); !why.empty()) GTEST_SKIP() << why;
  std::string old_text;
  // Larger than two pages: a write cut off at the first page that needs a new block has
  // overwritten those before it.
  for (int line = 0; old_text.size() < 10000; ++line) old_text += "0x" + std::to_string(line) + ",";
  WriteFile(disk / "LINKED.C", old_text);
  fs::create_hard_link(disk / "LINKED.C", disk / "OTHER.C");
  WriteFile(disk / "SINGLE.C", old_text);
  fs::create_directory(disk / "locked");
  WriteFile(disk / "locked/OPEN.C", old_text);
  ::chmod((disk / "locked/OPEN.C").c_str(), 0666);
  ::chmod((disk / "locked").c_str(), 0755);  // nobody may not add a file beside it
  FillUp(disk / "filler");
  const std::string bigger(64 * 1024, 'n');
  const std::string full = std::strerror(ENOSPC);

  const struct {
    const char* name;
    std::string path;
    bool as_nobody;
  } cases[] = {
      {"in place (two hard links)", disk / "LINKED.C", false},
      {"by rename", disk / "SINGLE.C", false},
      {"in place (a directory nobody may not write)", disk / "locked/OPEN.C", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto save = [&] { return Save(c.path, bigger); };
    EXPECT_EQ(c.as_nobody ? AsNobody(save) : save(), full);
    EXPECT_TRUE(ReadFile(c.path) == old_text);
  }
  EXPECT_TRUE(ReadFile(disk / "OTHER.C") == old_text);
  EXPECT_EQ(dir.Names("mnt"), (std::vector<std::string>{"LINKED.C", "OTHER.C", "SINGLE.C", "filler",
                                                        "locked", "lost+found"}));
  EXPECT_EQ(dir.Names("mnt/locked"), std::vector<std::string>{"OPEN.C"});
  // What takes no new room still goes in.
  EXPECT_EQ(Save(disk / "LINKED.C", "shorter"), "ok");
  EXPECT_EQ(ReadFile(disk / "OTHER.C"), "shorter");
}

// Many processes at once each read a counter, add one and write it back under the file's lock:
// no update is lost and no write tears another, whether the file is replaced by rename (the
// lock then moves to the new file) or written in place (several hard links).
TEST(ReplaceFaultsTest, ConcurrentReadModifyWritesLoseNoUpdate) {
  constexpr int kWriters = 24;
  for (const bool hard_linked : {false, true}) {
    SCOPED_TRACE(hard_linked ? "in place" : "by rename");
    TempDir dir;
    WriteFile(dir / "COUNT", "0");
    if (hard_linked) fs::create_hard_link(dir / "COUNT", dir / "OTHER");
    for (int round = 0; round < 3; ++round) {
      int start[2];
      ASSERT_EQ(::pipe(start), 0);
      std::vector<pid_t> writers;
      for (int i = 0; i < kWriters; ++i) {
        const pid_t writer = ::fork();
        if (writer == 0) {
          ::close(start[1]);
          char byte;
          [[maybe_unused]] const ssize_t go = ::read(start[0], &byte, 1);  // all start at once
          const platform::FileLock lock = platform::LockFileForUpdate(dir / "count");
          const platform::FileStart read = platform::ReadFileStart(dir / "COUNT", 64);
          const int count = read.ok ? std::atoi(read.bytes.c_str()) : -1000;
          const bool saved = lock.held() && platform::ReplaceFileAtomically(
                                                dir / "COUNT", std::to_string(count + 1),
                                                TemporaryFile::kUnnamedWherePossible, &lock)
                                                .ok;
          ::_exit(saved ? 0 : 1);
        }
        writers.push_back(writer);
      }
      ::close(start[0]);
      ::close(start[1]);
      int failed = 0;
      for (const pid_t writer : writers) {
        int status = 0;
        ::waitpid(writer, &status, 0);
        failed += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
      }
      EXPECT_EQ(failed, 0);
      EXPECT_EQ(ReadFile(dir / "COUNT"), std::to_string((round + 1) * kWriters));
    }
    EXPECT_EQ(dir.Names(), hard_linked ? (std::vector<std::string>{"COUNT", "OTHER"})
                                       : std::vector<std::string>{"COUNT"});
  }
}

// Many saves of one file at once, as two kavs saving one icon, each of a whole content of its
// own: the file is afterwards exactly one of them, under each of its names, never a mix.
TEST(ReplaceFaultsTest, ConcurrentSavesLeaveOneWholeContent) {
  constexpr int kSavers = 16;
  std::vector<std::string> contents;
  for (int i = 0; i < kSavers; ++i)
    contents.push_back(std::string(64 * 1024 + 4096 * i, static_cast<char>('A' + i)));
  for (const bool hard_linked : {false, true}) {
    SCOPED_TRACE(hard_linked ? "in place" : "by rename");
    TempDir dir;
    WriteFile(dir / "ICON.C", "old");
    if (hard_linked) fs::create_hard_link(dir / "ICON.C", dir / "OTHER.C");
    for (int round = 0; round < 3; ++round) {
      int start[2];
      ASSERT_EQ(::pipe(start), 0);
      std::vector<pid_t> savers;
      for (int i = 0; i < kSavers; ++i) {
        const pid_t saver = ::fork();
        if (saver == 0) {
          ::close(start[1]);
          char byte;
          [[maybe_unused]] const ssize_t go = ::read(start[0], &byte, 1);
          ::_exit(platform::ReplaceFileAtomically(dir / "ICON.C", contents[i]).ok ? 0 : 1);
        }
        savers.push_back(saver);
      }
      ::close(start[0]);
      ::close(start[1]);
      int failed = 0;
      for (const pid_t saver : savers) {
        int status = 0;
        ::waitpid(saver, &status, 0);
        failed += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
      }
      EXPECT_EQ(failed, 0);
      const std::string content = ReadFile(dir / "ICON.C");
      EXPECT_NE(std::find(contents.begin(), contents.end(), content), contents.end())
          << "round " << round << ": " << content.size() << " bytes";
      if (hard_linked) {
        EXPECT_TRUE(ReadFile(dir / "OTHER.C") == content);
      }
    }
    EXPECT_EQ(dir.Names(), hard_linked ? (std::vector<std::string>{"ICON.C", "OTHER.C"})
                                       : std::vector<std::string>{"ICON.C"});
  }
}

// A writer holding the file keeps a second one waiting, and the second then writes the file
// under the name, not the one it started to wait for.
TEST(ReplaceFaultsTest, AWriterWaitsForTheHoldAndThenTakesTheNewFile) {
  TempDir dir;
  WriteFile(dir / "ICON.C", "first");
  platform::FileLock lock = platform::LockFileForUpdate(dir / "icon.c");
  ASSERT_TRUE(lock.held());
  const pid_t second = ::fork();
  if (second == 0) {
    ::close(lock.fd());  // the copy of the parent's hold would hold the old file for ever
    ::_exit(platform::ReplaceFileAtomically(dir / "ICON.C", "third").ok ? 0 : 1);
  }
  ::usleep(100 * 1000);
  EXPECT_EQ(ReadFile(dir / "ICON.C"), "first");  // still waiting
  ASSERT_TRUE(platform::ReplaceFileAtomically(dir / "ICON.C", "second",
                                              TemporaryFile::kUnnamedWherePossible, &lock)
                  .ok);
  lock = platform::FileLock();
  int status = 0;
  ::waitpid(second, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFile(dir / "ICON.C"), "third");
  EXPECT_FALSE(platform::LockFileForUpdate(dir / "MISSING.C").held());
}

// The trust rule for links holds on every component of the path, as the kernel's does: a
// directory link planted in a shared directory by another user does not lead a save (of root,
// here) into a directory it was never meant for.
TEST(ReplaceFaultsTest, ALinkInTheMiddleOfThePathIsJudgedLikeTheLast) {
  REQUIRE_ROOT();
  const std::string refused = "Link owned by another user, not followed";
  const struct {
    const char* name;
    uid_t shared_owner;  // the sticky directory's owner
    uid_t link_owner;
    const char* asked;  // below the shared directory
    bool followed;
  } cases[] = {
      {"a third user's link to a directory", 0, kThirdUser, "dirlink/x.c", false},
      {"a third user's link, the path going on below it", 0, kThirdUser, "dirlink/sub/x.c", false},
      {"a third user's link reached through the user's own", 0, kThirdUser, "own/dirlink/x.c",
       false},
      {"the directory owner's link", kOtherUser, kOtherUser, "dirlink/x.c", true},
      {"the saver's own link", kOtherUser, 0, "dirlink/x.c", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directories(dir / "private/sub");
    ::chmod((dir / "private").c_str(), 0700);
    fs::create_directory(dir / "sticky");
    ASSERT_EQ(::chown((dir / "sticky").c_str(), c.shared_owner, c.shared_owner), 0);
    ::chmod((dir / "sticky").c_str(), 01777);
    fs::create_directory_symlink(dir / "private", dir / "sticky/dirlink");
    ASSERT_EQ(::lchown((dir / "sticky/dirlink").c_str(), c.link_owner, c.link_owner), 0);
    fs::create_directory_symlink(".", dir / "sticky/own");
    const std::string asked = dir / (std::string("sticky/") + c.asked);
    EXPECT_EQ(Save(asked, "new"), c.followed ? "ok" : refused);
    EXPECT_EQ(platform::LockFileForUpdate(asked).held(), c.followed);
    const std::string landed = std::string(c.asked).find("sub/") == std::string::npos
                                   ? dir / "private/x.c"
                                   : dir / "private/sub/x.c";
    EXPECT_EQ(fs::exists(landed), c.followed);
  }
}

}  // namespace
