// Splitting and joining paths by the DOS rules.
#include "platform/dos/dos_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs a table of paths through SplitDosPath, checks the four parts, and hands those same parts to
// JoinDosPath, so each row covers a full round trip. The trip may lose text: a name is cut to
// eight characters and an extension to its dot and three more, so ABCDEFGHIJ.EXTENSION comes back
// as ABCDEFGH.EXT. The second test covers the two helpers that work on whole strings, one turning
// backslashes into slashes and one putting a file name behind a directory.
TEST(DosPathTest, SplitsIntoDriveDirectoryNameAndExtension) {
  const struct {
    // The directory keeps its closing separator and the extension its dot, so joining has nothing
    // to add between the parts. The separators stay as written in the directory and become slashes
    // only in the joined path.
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
      // Names are cut by characters: a UTF-8 character is never cut in half, a byte that is
      // not UTF-8 counts as one.
      {"X\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9FYZ.\xC3\xA9\xC3\xA8\xC3\xAAx", "",
       "", "X\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", ".\xC3\xA9\xC3\xA8\xC3\xAA",
       "X\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F.\xC3\xA9\xC3\xA8\xC3\xAA"},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE5\x90\x8D\xE5\x89\x8D\xE3\x81\xA7\xE3"
       "\x81\x99!.C",
       "", "",
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE5\x90\x8D\xE5\x89\x8D\xE3\x81\xA7\xE3"
       "\x81\x99",
       ".C",
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE5\x90\x8D\xE5\x89\x8D\xE3\x81\xA7\xE3"
       "\x81\x99.C"},
      {"\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8\xF7.C", "", "", "\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8", ".C",
       "\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8.C"},
      {"", "", "", "", "", ""},
      {"    ", "", "", "", "", ""},
  };
  for (const auto& c : cases) {
    // The rows share the same checks, so the trace names the path that failed.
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
