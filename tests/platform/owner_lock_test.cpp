// Locked files: who holds a lock, and that it goes with its holder however the holder ends (a
// child process killed with SIGKILL); the private directory the locks live in.
#include "platform/dos/owner_lock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::LockAnswer;

// Each test gets a fresh directory of its own, so lock names such as A.LCK never meet those of
// another run.
class OwnerLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the name it chose over the X's, so the pattern is a writable string and is
    // read back as the directory's path.
    std::string pattern = (fs::temp_directory_path() / "kav-lock-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp: " + pattern);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // Gives the owner full access again before the removal, which has to list and empty the
    // directory. The error_code overloads keep a failure here from throwing.
    fs::permissions(dir_, fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(OwnerLockTest, AHeldLockIsBusyForEveryOtherOpenUntilItIsLetGo) {
  platform::LockAttempt mine = platform::CreateLockedFile(Path("A.LCK"));
  ASSERT_EQ(mine.answer, LockAnswer::kTaken) << mine.error;
  EXPECT_EQ(platform::CreateLockedFile(Path("A.LCK")).answer, LockAnswer::kBusy)
      << "an existing name is never made anew";
  EXPECT_EQ(platform::TryLockFile(Path("A.LCK")).answer, LockAnswer::kBusy);
  mine.lock.Release();
  // Stays in a variable so that the hold lasts through the next attempt, which must find the file
  // busy again.
  platform::LockAttempt taken = platform::TryLockFile(Path("A.LCK"));
  EXPECT_EQ(taken.answer, LockAnswer::kTaken);
  EXPECT_EQ(platform::TryLockFile(Path("A.LCK")).answer, LockAnswer::kBusy)
      << "the one who took it holds it now";
  EXPECT_TRUE(fs::exists(Path("A.LCK"))) << "letting go leaves the file";
}

TEST_F(OwnerLockTest, TheLockOfAKilledProcessCanBeTaken) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::LockAttempt held = platform::CreateLockedFile(Path("K.LCK"));
    // The byte goes out after the lock attempt, so the parent cannot test the lock before the
    // child has it. An 'n' stops the parent at its assertion.
    const char answer = held.answer == LockAnswer::kTaken ? 'y' : 'n';
    // _exit leaves the child at once: it runs no exit handlers and never returns into the fixture,
    // whose TearDown would delete the directory the parent still uses.
    if (::write(ready[1], &answer, 1) != 1) ::_exit(2);
    ::pause();
    ::_exit(0);
  }
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  EXPECT_EQ(platform::TryLockFile(Path("K.LCK")).answer, LockAnswer::kBusy) << "its holder lives";
  ::kill(child, SIGKILL);
  // kill only sends the signal. Waiting for the child makes sure it has ended, and its descriptors
  // are closed, before the lock is tried again.
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(platform::TryLockFile(Path("K.LCK")).answer, LockAnswer::kTaken);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(OwnerLockTest, WhatIsNoLockableFileSaysSo) {
  EXPECT_EQ(platform::TryLockFile(Path("MISSING.LCK")).answer, LockAnswer::kMissing);
  fs::create_symlink(Path("TARGET"), Path("LINK.LCK"));
  // The target is a real file by the time the link is tried, so the refusal cannot come from a
  // dangling link.
  std::ofstream(Path("TARGET")) << "x";
  EXPECT_NE(platform::TryLockFile(Path("LINK.LCK")).answer, LockAnswer::kTaken)
      << "a link is not followed";
  fs::create_directory(Path("DIR.LCK"));
  EXPECT_NE(platform::TryLockFile(Path("DIR.LCK")).answer, LockAnswer::kTaken);
  EXPECT_EQ(platform::CreateLockedFile(Path("no/such/dir.LCK")).answer, LockAnswer::kFailed);
  EXPECT_TRUE(platform::RemoveFile(Path("MISSING.LCK"))) << "a missing file counts as removed";
}

TEST_F(OwnerLockTest, APrivateDirectoryIsMadeWithItsPartsAndKeptToTheUser) {
  const std::string deep = Path("state/kav/recovery");
  platform::DirectoryResult made = platform::MakePrivateDirectory(deep);
  ASSERT_TRUE(made.ok) << made.error;
  struct stat info;
  ASSERT_EQ(::stat(deep.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(platform::MakePrivateDirectory(deep).ok) << "again: it stands";
  // One that others could write into is taken back to the user alone.
  ASSERT_EQ(::chmod(deep.c_str(), 0777), 0);
  EXPECT_TRUE(platform::MakePrivateDirectory(deep).ok);
  ASSERT_EQ(::stat(deep.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(OwnerLockTest, APrivateDirectoryRefusesWhatIsNoDirectoryOfTheUsers) {
  std::ofstream(Path("file")) << "x";
  fs::create_directory(Path("real"));
  fs::create_directory_symlink(Path("real"), Path("link"));
  // A file, a path below a file, a link to a real directory and a relative path are each refused.
  for (const std::string& path :
       {Path("file"), Path("file/below"), Path("link"), std::string("rel")})
    EXPECT_FALSE(platform::MakePrivateDirectory(path).ok) << path;
  if (::geteuid() == 0) {
    // Another user's directory (root can make one).
    fs::create_directory(Path("theirs"));
    ASSERT_EQ(::chown(Path("theirs").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(platform::MakePrivateDirectory(Path("theirs")).ok);
    std::ofstream(Path("their.C")) << "x";
    ASSERT_EQ(::chown(Path("their.C").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(platform::IsOwnRegularFile(Path("their.C")));
  }
  std::ofstream(Path("mine.C")) << "x";
  EXPECT_TRUE(platform::IsOwnRegularFile(Path("mine.C")));
  fs::create_symlink(Path("mine.C"), Path("alias.C"));
  // alias.C leads to mine.C, which has just passed, so only the link itself can be the reason for
  // the refusal.
  EXPECT_FALSE(platform::IsOwnRegularFile(Path("alias.C")));
}

}  // namespace
