// Splitting and joining paths by the DOS rules.
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DosPathTest, SplitsIntoDriveDirectoryNameAndExtension) {
  const struct {
    std::string path, drive, directory, name, extension, joined;
  } cases[] = {
      {"C:\\ICONS\\SMILE.ICO", "C:", "\\ICONS\\", "SMILE", ".ICO", "C:/ICONS/SMILE.ICO"},
      {"   icons/smile.c", "", "icons/", "smile", ".c", "icons/smile.c"},
      {"/home/user/long.dir/ABCDEFGHIJ.EXTENSION", "", "/home/user/long.dir/", "ABCDEFGH", ".EXT",
       "/home/user/long.dir/ABCDEFGH.EXT"},
      {"a.tar.gz", "", "", "a.tar", ".gz", "a.tar.gz"},
      {"noext", "", "", "noext", "", "noext"},
      {"dir/", "", "dir/", "", "", "dir/"},
      {".profile", "", "", "", ".pro", ".pro"},
      {"x:", "x:", "", "", "", "x:"},
      {"1:name", "", "", "1:name", "", "1:name"},
      {"mixed\\and/sep.c", "", "mixed\\and/", "sep", ".c", "mixed/and/sep.c"},
      {"", "", "", "", "", ""},
      {"    ", "", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const platform::DosPath parts = platform::SplitDosPath(c.path);
    EXPECT_EQ(parts.drive, c.drive);
    EXPECT_EQ(parts.directory, c.directory);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.extension, c.extension);
    EXPECT_EQ(platform::JoinDosPath(parts), c.joined);
  }
}

TEST(DosPathTest, BackslashesBecomeTheHostsSeparatorAndADirectoryTakesOneSeparator) {
  EXPECT_EQ(platform::WithHostSeparators("C:\\ICONS\\sub/SMILE.C"), "C:/ICONS/sub/SMILE.C");
  const struct {
    std::string directory, joined;
  } cases[] = {
      {"/home/user", "/home/user/*.C"},  {"/", "/*.C"}, {"icons/", "icons/*.C"},
      {"C:\\ICONS\\", "C:\\ICONS\\*.C"}, {"", "*.C"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::PathInDirectory(c.directory, "*.C"), c.joined);
}

}  // namespace
