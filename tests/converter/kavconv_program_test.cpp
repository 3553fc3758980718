// The built kavconv as a user runs it: the command-line forms, messages and exit codes, what
// becomes of outputs when something fails, and the name rule of icon source files.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "converter/contact_sheet.h"
#include "icon/icon_source_file.h"
#include "pictures/png_format.h"
#include "pictures/text_format.h"
#include "test_files.h"

namespace {

using converter_test::Picture;
using converter_test::Ran;
using converter_test::RunKavconv;
using converter_test::ScratchDir;

// Reads in binary so that later comparisons are byte for byte. A fixture that cannot be opened
// gives an empty string here, not an error, and the tests using it then fail further on.
std::string SmileSource() {
  std::ifstream in(KAV_FIXTURES_DIR "/icon/SMILE.C", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The icon parsed in this process from the same bytes SetUp puts in SMILE.C, so the tests can tell
// what the program should write without running it.
icon::Icon Smile() {
  std::istringstream in(SmileSource());
  icon::Icon smile;
  icon::ReadIconSource(in, smile);
  return smile;
}

// An s shorter than start compares unequal, and position 0 is valid even for an empty s, so this
// never throws.
bool StartsWith(const std::string& s, const std::string& start) {
  return s.compare(0, start.size(), start) == 0;
}

class KavconvProgram : public ::testing::Test {
 protected:
  // Every test of this fixture begins with SMILE.C as the one file in its directory. Tests that
  // compare dir.Names() with a fixed list count on that, so a file added here must be added to
  // those lists too.
  void SetUp() override { dir.Write("SMILE.C", SmileSource()); }
  // The program runs with the scratch directory as its working directory, so relative names in the
  // arguments mean files there, and messages can be compared without a temporary path in them.
  Ran Run(const std::vector<std::string>& arguments, const std::string& input = "") {
    return RunKavconv(arguments, dir.Path(""), input);
  }
  ScratchDir dir;
};

TEST_F(KavconvProgram, AChainThroughEveryFormatEndsInTheSameFile) {
  // The last step writes to back/../SMILE2.C, and the system can only resolve that path if back
  // exists.
  std::filesystem::create_directory(dir.Path("back"));
  // Elements of a braced list are evaluated left to right, so each run has ended before the next
  // one reads the file it wrote.
  const Ran steps[] = {Run({"SMILE.C", "s.png"}), Run({"s.png", "s.xbm"}), Run({"s.xbm", "s.pbm"}),
                       Run({"s.pbm", "s.txt"}), Run({"s.txt", "back/../SMILE2.C"})};
  for (const Ran& step : steps) EXPECT_EQ(step.code, 0) << step.err;
  std::string expected = SmileSource();
  // Only the name part differs: line 2 and the identifier.
  for (const std::string& name : {std::string("SMILE.C "), std::string("iconSMILE ")}) {
    // The 2 goes before the first dot or space of the matched text: "SMILE.C " has its dot at 5
    // and becomes "SMILE2.C ", "iconSMILE " has its space at 9 and becomes "iconSMILE2 ". Only the
    // first occurrence of each is changed.
    const size_t at = expected.find(name);
    expected.insert(at + name.find_first_of(". "), "2");
  }
  EXPECT_EQ(dir.Read("SMILE2.C"), expected);
}

TEST_F(KavconvProgram, WritesTheIconAsTextOnStandardOutputAndReadsItFromStandardInput) {
  const Ran shown = Run({"SMILE.C", "-"});
  EXPECT_EQ(shown.code, 0) << shown.err;
  EXPECT_EQ(shown.out, Picture(Smile()));
  EXPECT_EQ(shown.err, "");
  // The text just printed goes back in unchanged, so this also shows that what the program prints
  // is a form it can read.
  const Ran read = Run({"-", "again.C"}, shown.out);
  EXPECT_EQ(read.code, 0) << read.err;
  EXPECT_EQ(dir.Read("AGAIN.C"), icon::IconSourceText(Smile(), "AGAIN"));
}

TEST_F(KavconvProgram, IconSourceNamesFollowKavsSaveAs) {
  dir.Write("frog.txt", Picture(Smile()));
  ASSERT_EQ(Run({"frog.txt", "frog.c"}).code, 0);
  // The name is cut to its first eight characters and put in capitals: averylongname.png.c becomes
  // AVERYLON.C, and the inner .png is lost with the rest.
  ASSERT_EQ(Run({"frog.txt", "averylongname.png.c"}).code, 0);
  EXPECT_TRUE(dir.Has("FROG.C"));
  // This check, like the rename below, needs a file system that tells letter cases apart;
  // elsewhere frog.c and FROG.C would be one file.
  EXPECT_FALSE(dir.Has("frog.c"));
  EXPECT_NE(dir.Read("FROG.C").find("IcnT  iconFROG = {"), std::string::npos);
  EXPECT_NE(dir.Read("AVERYLON.C").find("IcnT  iconAVERYLON = {"), std::string::npos);
  // An input is found by the same rule, and in another letter case.
  std::filesystem::rename(dir.Path("FROG.C"), dir.Path("frog.c"));
  // Only frog.c exists now. The name rule turns Frog.C into FROG.C, which is then found under its
  // lower-case name.
  const Ran read = Run({"Frog.C", "frog.pbm"});
  EXPECT_EQ(read.code, 0) << read.err;
  EXPECT_TRUE(dir.Has("frog.pbm"));
}

TEST_F(KavconvProgram, ToWritesEachInputBesideItAndGoesOnPastABadOne) {
  std::filesystem::create_directory(dir.Path("set"));
  dir.Write("set/a.txt", Picture(Smile()));
  dir.Write("set/bad.txt", "not an icon\n");
  dir.Write("set/b.txt", pictures::EncodeText(icon::Icon{}));
  const Ran ran = Run({"--to", "png", "--scale", "2", "set/a.txt", "set/bad.txt", "set/b.txt"});
  EXPECT_EQ(ran.code, 3);
  // The text file is measured as a picture, one column a character: "not an icon" has 11
  // characters on one line, hence 11x1. The batch ends with code 3 for this input although the
  // files before and after it were converted.
  EXPECT_EQ(ran.err, "kavconv: set/bad.txt: the image is 11x1 pixels; an icon is 16x32\n");
  EXPECT_TRUE(dir.Has("set/a.png"));
  EXPECT_TRUE(dir.Has("set/b.png"));
  EXPECT_FALSE(dir.Has("set/bad.png"));
  // set/a.png was written at scale 2, so it is 32x64. A PNG is not scaled back down when it is
  // read as an icon.
  const Ran c = Run({"--to=c", "set/a.png"});
  EXPECT_EQ(c.code, 3) << "a scaled PNG is not 16x32";
  EXPECT_NE(c.err.find("32x64 pixels"), std::string::npos) << c.err;
  // Converting to the format the input already has gives the input's own name, which is refused
  // with the code for an output that cannot be written.
  EXPECT_EQ(Run({"--to", "txt", "set/a.txt"}).code, 4) << "its own input";
}

// A batch over one directory finds every name's other letter case as a single conversion does:
// inputs named in lower case, an output that exists in upper case (replaced, not doubled).
TEST_F(KavconvProgram, ABatchFindsEveryNamesOtherLetterCase) {
  std::filesystem::create_directory(dir.Path("set"));
  const std::string smile = SmileSource();
  dir.Write("set/frog.c", smile);
  dir.Write("set/toad.c", smile);
  dir.Write("set/TOAD.PNG", "old");
  dir.Write("set/newt.txt", Picture(Smile()));
  const Ran ran = Run({"--to", "png", "set/frog.c", "set/toad.c", "set/newt.txt"});
  EXPECT_EQ(ran.code, 0) << ran.err;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path("set")))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives names in no set order. Byte order puts capitals first, which is why
  // TOAD.PNG leads the expected list.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"TOAD.PNG", "frog.c", "frog.png", "newt.png",
                                             "newt.txt", "toad.c"}));
  // All three sources hold the same icon, so one encoding at scale 1, the scale used when none is
  // given, serves for every output. It also shows that the "old" bytes in TOAD.PNG were replaced.
  const std::string png = pictures::EncodeBilevelPng(pictures::ScaledIcon(Smile(), 1));
  for (const char* written : {"set/TOAD.PNG", "set/frog.png", "set/newt.png"})
    EXPECT_EQ(dir.Read(written), png) << written;
}

TEST_F(KavconvProgram, UsageErrorsWriteNothingAndSayWhatIsWrong) {
  // The text in says may stand anywhere in the message, so a row gives just the part that tells
  // its error from others. The scales 0 and 33 lie just outside the range 1 to 32, and 2x checks
  // that a number with something after it is refused whole.
  const struct {
    std::vector<std::string> arguments;
    std::string says;
  } cases[] = {
      {{}, "give an input and an output"},
      {{"SMILE.C"}, "give an input and an output"},
      {{"SMILE.C", "a.txt", "b.txt"}, "give an input and an output"},
      {{"SMILE.C", "photo.jpg"}, "photo.jpg: unknown format"},
      {{"SMILE.C", "noextension"}, "noextension: unknown format"},
      {{"--scale", "0", "SMILE.C", "a.png"}, "--scale takes a whole number from 1 to 32, not '0'"},
      {{"--scale", "33", "SMILE.C", "a.png"}, "not '33'"},
      {{"--scale=2x", "SMILE.C", "a.png"}, "not '2x'"},
      {{"--scale", "2", "SMILE.C", "a.txt"}, "--scale is for PNG output only"},
      {{"--to", "gif", "SMILE.C"}, "--to takes c, png, xbm, pbm or txt, not 'gif'"},
      {{"--to", "png"}, "no input given"},
      {{"--to", "png", "-"}, "no input can be -"},
      {{"--sheet", "set.xbm", "SMILE.C"}, "the contact sheet is a PNG image"},
      {{"--sheet", "set.png", "--to", "png", "SMILE.C"}, "do not go together"},
      {{"-x", "SMILE.C", "a.png"}, "unknown option '-x'"},
      {{"SMILE.C", "a.png", "--scale"}, "--scale needs a value"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    SCOPED_TRACE(shown);
    const Ran ran = Run(c.arguments);
    EXPECT_EQ(ran.code, 1);
    EXPECT_TRUE(StartsWith(ran.err, "kavconv: ")) << ran.err;
    EXPECT_NE(ran.err.find(c.says), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("Try 'kavconv --help'."), std::string::npos);
    // The rows share one directory, so a file left behind by one row fails the rows after it as
    // well; the first trace reported is the one to look at.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"SMILE.C"});
  }
}

TEST_F(KavconvProgram, HelpAndVersionGoToStandardOutput) {
  const Ran help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(StartsWith(help.out, "Usage: kavconv [--scale N] IN OUT\n")) << help.out;
  EXPECT_NE(help.out.find("--sheet SHEET.png"), std::string::npos);
  const Ran version = Run({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "kavconv 1.04\n");
}

// Each bad input: its code and message, and out.png (an old one) left exactly as it was.
TEST_F(KavconvProgram, BadInputGetsAClearMessageTheRightCodeAndNoOutput) {
  const std::string png = pictures::EncodeBilevelPng(pictures::ScaledIcon(Smile(), 1));
  // Half the file still holds the PNG signature, so it must be reported as damaged, not as
  // something other than a PNG.
  dir.Write("truncated.png", png.substr(0, png.size() / 2));
  // One column too many with the right height, so the width alone must be enough to refuse it.
  dir.Write("wide.png", pictures::EncodeBilevelPng(pictures::BilevelImage(17, 32)));
  dir.Write("wide.xbm", "#define w_width 17\n#define w_height 32\nstatic char w_bits[] = {0};\n");
  std::string junk;
  // The same bytes on every run: 7, 158, 53 and so on. As 151 is odd, the first 256 steps give
  // each byte value exactly once, zero and line ends included, and the other 44 repeat the start.
  for (int i = 0; i < 300; ++i) junk += static_cast<char>((i * 151 + 7) % 256);
  for (const char* name : {"junk.png", "junk.xbm", "junk.pbm", "junk.txt", "JUNK.C"})
    dir.Write(name, junk);
  // The name has a known extension but is a directory, so the failure comes from reading it, with
  // code 2, and not from its format.
  std::filesystem::create_directory(dir.Path("folder.png"));
  // Cut short after its eleventh value.
  std::string part = SmileSource();
  size_t cut = part.find("IcnT");
  // Each search starts one past the last match, so twelve rounds stop at the twelfth value. The
  // text kept ends just before it and holds eleven whole values. Starting from IcnT passes over
  // any 0x that comes earlier.
  for (int value = 0; value < 12; ++value) cut = part.find("0x", cut + 1);
  dir.Write("PART.C", part.substr(0, cut));
  dir.Write("out.png", "old");
  const std::vector<std::string> files = dir.Names();

  // Code 2 is for an input that cannot be read, 3 for one that is read but holds no icon. Some
  // messages stop early because only their start is compared. In the row with control characters,
  // the bytes 0x1b and 0x07 must come out as \033 and \007, so that a file name cannot send
  // commands to the terminal.
  const struct {
    std::string input;
    int code;
    std::string err;
  } cases[] = {
      {"truncated.png", 3, "kavconv: truncated.png: a damaged PNG image ("},
      {"wide.png", 3, "kavconv: wide.png: the image is 17x32 pixels; an icon is 16x32\n"},
      {"wide.xbm", 3, "kavconv: wide.xbm: the image is 17x32 pixels; an icon is 16x32\n"},
      {"junk.png", 3, "kavconv: junk.png: not a PNG image\n"},
      {"junk.xbm", 3, "kavconv: junk.xbm: not an X bitmap"},
      {"junk.pbm", 3, "kavconv: junk.pbm: not a PBM bitmap"},
      {"junk.txt", 3, "kavconv: junk.txt: the image is "},
      {"junk.c", 3, "kavconv: JUNK.C: not an icon file (no IcnT declaration in its first 12 "},
      {"part.c", 3, "kavconv: PART.C: Only 11 of 64 icon values could be read\n"},
      {"folder.png", 2, "kavconv: cannot read folder.png: Is a directory\n"},
      {"esc\x1b]0;owned\x07.xbm", 2,
       "kavconv: cannot read esc\\033]0;owned\\007.xbm: No such file or directory\n"},
      {"missing.xbm", 2, "kavconv: cannot read missing.xbm: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const Ran ran = Run({c.input, "out.png"});
    EXPECT_EQ(ran.code, c.code);
    EXPECT_TRUE(StartsWith(ran.err, c.err)) << ran.err;
    // The old content must survive, so a failed run may neither empty nor remove an output that
    // was already there.
    EXPECT_EQ(dir.Read("out.png"), "old");
  }
  EXPECT_EQ(dir.Names(), files) << "no file was left behind";
}

TEST_F(KavconvProgram, AnOutputThatCannotBeWrittenLeavesNoFileBehind) {
  std::filesystem::create_directory(dir.Path("taken.png"));
  // Three ways to fail: a missing directory, a name taken by a directory, and /proc, where no
  // ordinary file can be created.
  const struct {
    std::string output;
    std::string err;
  } cases[] = {
      {"no/such/dir/a.png", "kavconv: cannot write no/such/dir/a.png: No such file or directory\n"},
      {"taken.png", "kavconv: cannot write taken.png: "},
      {"/proc/kavconv.txt", "kavconv: cannot write /proc/kavconv.txt: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const Ran ran = Run({"SMILE.C", c.output});
    EXPECT_EQ(ran.code, 4);
    EXPECT_TRUE(StartsWith(ran.err, c.err)) << ran.err;
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"SMILE.C", "taken.png"}));
  // The directory named as the output must not have received the file, or a temporary one, inside
  // it.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path("taken.png")));
  // Root is not held back by permission bits, so the write would succeed and the check would fail
  // under that user.
  if (::geteuid() != 0) {
    std::filesystem::create_directory(dir.Path("locked"));
    // Without the write bit the directory can be entered and listed, but no file can be made in
    // it.
    std::filesystem::permissions(dir.Path("locked"), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_exec);
    const Ran ran = Run({"SMILE.C", "locked/a.png"});
    EXPECT_EQ(ran.code, 4);
    EXPECT_EQ(ran.err, "kavconv: cannot write locked/a.png: Permission denied\n");
  }
}

TEST_F(KavconvProgram, NeverWritesOverAnInput) {
  dir.Write("pic.txt", Picture(Smile()));
  // The target is relative to the link's own directory, so link.txt leads to pic.txt. An output
  // must be recognised as an input by the file it reaches, not by its spelling.
  std::filesystem::create_symlink("pic.txt", dir.Path("link.txt"));
  const struct {
    std::vector<std::string> arguments;
    std::string written;
  } cases[] = {
      {{"pic.txt", "pic.txt"}, "pic.txt"},
      {{"pic.txt", "PIC.TXT"}, "pic.txt"},  // the letter-case variant that would be replaced
      {{"pic.txt", "link.txt"}, "link.txt"},
      {{"SMILE.C", "smile.c"}, "SMILE.C"},  // the name rule makes it SMILE.C
      {{"--sheet", "pic.png", "SMILE.C", "pic.png"}, "pic.png"},
  };
  // The sheet row needs pic.png as a readable input, so it must exist before the loop starts.
  dir.Write("pic.png", pictures::EncodeBilevelPng(pictures::ScaledIcon(Smile(), 1)));
  const std::string before = dir.Read("pic.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    const Ran ran = Run(c.arguments);
    EXPECT_EQ(ran.code, 4);
    EXPECT_NE(ran.err.find(" is an input; kavconv does not write over its inputs\n"),
              std::string::npos)
        << ran.err;
  }
  EXPECT_EQ(dir.Read("pic.txt"), before);
  EXPECT_EQ(dir.Read("SMILE.C"), SmileSource());
}

// With several inputs, every output is checked against every input and against the others
// before any is written: nothing is written over an input, and no output twice.
TEST_F(KavconvProgram, EveryOutputIsCheckedBeforeAnyIsWritten) {
  icon::Icon other = Smile();
  // This sets the whole left half of the top row, so that a.xbm holds a different picture from
  // a.png. If a.png were converted over it, the bytes would show it.
  icon::LeftRow(other, 0) = 0xff;
  dir.Write("a.png", pictures::EncodeBilevelPng(pictures::ScaledIcon(Smile(), 1)));
  dir.Write("other.txt", Picture(other));
  // The program itself makes a.xbm from other.txt, which is then removed so that it is not in the
  // list of files compared below.
  ASSERT_EQ(Run({"other.txt", "a.xbm"}).code, 0);
  std::filesystem::remove(dir.Path("other.txt"));
  const std::vector<std::string> files = dir.Names();
  const std::string xbm = dir.Read("a.xbm");
  // Writing over an input gives code 4, two inputs with one output give code 1. SMILE.C and
  // ./SMILE.C clash although they are spelled differently, and the message uses the second
  // spelling.
  const struct {
    std::vector<std::string> arguments;
    int code;
    std::string err;
  } cases[] = {
      {{"--to", "xbm", "a.png", "a.xbm"},
       4,
       "kavconv: a.xbm is an input; kavconv does not write over its inputs\n"},
      {{"--to", "txt", "a.png", "a.xbm"},
       1,
       "kavconv: a.png and a.xbm would both be written to a.txt\n"},
      {{"--to", "png", "SMILE.C", "./SMILE.C"},
       1,
       "kavconv: SMILE.C and ./SMILE.C would both be written to ./SMILE.png\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[2] + " " + c.arguments[3]);
    const Ran ran = Run(c.arguments);
    EXPECT_EQ(ran.code, c.code);
    EXPECT_TRUE(StartsWith(ran.err, c.err)) << ran.err;
    EXPECT_EQ(dir.Names(), files);
    EXPECT_EQ(dir.Read("a.xbm"), xbm);
  }
}

TEST_F(KavconvProgram, ASheetHoldsTheIconsThatCouldBeReadAndNamesTheOthers) {
  const std::vector<converter_test::NamedIcon> icons = converter_test::TestIcons();
  std::vector<std::string> arguments = {"--sheet", "set.png"};
  std::vector<converter::SheetEntry> entries;
  for (const auto& [name, picture] : icons) {
    dir.Write(name + ".txt", Picture(picture));
    arguments.push_back(name + ".txt");
    entries.push_back({name + ".txt", picture});
    // The missing file stands in the middle of the arguments but not in entries, so the comparison
    // fails if the sheet leaves an empty cell for it.
    if (name == "full") arguments.push_back("missing.pbm");
  }
  const Ran ran = Run(arguments);
  EXPECT_EQ(ran.code, 2);
  EXPECT_EQ(ran.err, "kavconv: cannot read missing.pbm: No such file or directory\n");

  const std::string png = dir.Read("set.png");
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  // Set after the header is read, since that step fills in the file's own format. PNG_IMAGE_SIZE
  // depends on it, so the buffer must be sized afterwards.
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr));
  const pictures::BilevelImage drawn = converter::DrawSheet(entries, 4);
  // The loops below use positions from the layout in the decoded pixels, so both sizes must agree
  // first. No scale was given, so this also fixes 4 as the sheet's own.
  ASSERT_EQ(static_cast<int>(image.width), drawn.width_px());
  ASSERT_EQ(static_cast<int>(image.height), drawn.height_px());
  // Each icon at scale 4 where the layout puts it, and a name (some dark pixels) under it.
  const converter::SheetLayout layout = converter::LayOutSheet(entries, 4);
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].name);
    const int x0 = layout.IconX(static_cast<int>(i)), y0 = layout.IconY(static_cast<int>(i));
    for (int16_t row = 0; row < 32; ++row)
      for (int16_t column = 0; column < 16; ++column)
        for (int d = 0; d < 4; ++d) {
          // Here d moves down and right together, so four pixels on the diagonal stand for each
          // 4x4 block. For row 1, column 2 and d 3 that is y0 + 7 and x0 + 11.
          const size_t at = static_cast<size_t>((y0 + row * 4 + d) * static_cast<int>(image.width) +
                                                x0 + column * 4 + d);
          ASSERT_EQ(grey[at] == 0, icon::GetPixel(entries[i].icon, column, row) != 0)
              << column << "," << row;
        }
    int dark_under = 0;
    // The icon is 32 * 4 = 128 pixels high, so this looks at the 20 rows from y0 + 130 to y0 +
    // 149, over the full width of the cell.
    for (int y = y0 + 32 * 4 + 2; y < y0 + 32 * 4 + 2 + 20; ++y)
      for (int x = layout.CellX(static_cast<int>(i));
           x < layout.CellX(static_cast<int>(i)) + layout.cell_width_px; ++x)
        dark_under += grey[static_cast<size_t>(y) * image.width + static_cast<size_t>(x)] == 0;
    EXPECT_GT(dark_under, 20);
  }
}

// A name under its icon is drawn one glyph a character, as kav shows names: ß as the code
// page's ß, characters it lacks as "?", never a glyph for each byte.
TEST(ContactSheet, NamesAreDrawnByTheirCharacters) {
  // The icon is empty, so two sheets can differ only in how their names are drawn.
  auto sheet = [](const std::string& name) {
    return converter::DrawSheet({{name, icon::Icon{}}}, 1);
  };
  auto same = [](const pictures::BilevelImage& a, const pictures::BilevelImage& b) {
    if (a.width_px() != b.width_px() || a.height_px() != b.height_px()) return false;
    for (int y = 0; y < a.height_px(); ++y)
      if (!std::equal(a.Row(y), a.Row(y) + a.stride(), b.Row(y))) return false;
    return true;
  };
  // Six bytes, but two characters of three bytes each in UTF-8, so two question marks. The byte
  // 0xFF below is never valid UTF-8 and counts as one character.
  EXPECT_TRUE(same(sheet("\xE6\x97\xA5\xE6\x9C\xAC.C"), sheet("??.C")));
  EXPECT_TRUE(same(sheet("bad\xFF.C"), sheet("bad?.C")));
  // STRAßE.C against STRAzE.C: the same width, and only the fifth character differs.
  const pictures::BilevelImage sharp_s = sheet(
                                   "STRA\xC3\x9F"
                                   "E.C"),
                               z = sheet("STRAzE.C");
  ASSERT_EQ(sharp_s.width_px(), z.width_px());
  ASSERT_EQ(sharp_s.height_px(), z.height_px());
  // These starting values are out of order on purpose: if no pixel differs, right stays -1 and the
  // check that it is at least left fails.
  int left = sharp_s.width_px(), right = -1;
  for (int y = 0; y < z.height_px(); ++y)
    for (int x = 0; x < z.width_px(); ++x)
      if (sharp_s.IsDark(x, y) != z.IsDark(x, y))
        left = std::min(left, x), right = std::max(right, x);
  EXPECT_GE(right, left);
  // All differences lie within eight neighbouring columns, the room of one glyph. A ß drawn as two
  // glyphs would move the letters after it.
  EXPECT_LT(right - left, 8);
}

// The lone # is a valid picture of 1x1, so it fails by its size with code 3, while the missing
// file alone would give 2. The run ends with 3, after a message for each input and one for the
// sheet.
TEST_F(KavconvProgram, ASheetOfNothingReadableIsNotWritten) {
  dir.Write("bad.txt", "#\n");
  const Ran ran = Run({"--sheet", "set.png", "bad.txt", "none.png"});
  EXPECT_EQ(ran.code, 3);
  EXPECT_EQ(ran.err,
            "kavconv: bad.txt: the image is 1x1 pixels; an icon is 16x32\n"
            "kavconv: cannot read none.png: No such file or directory\n"
            "kavconv: set.png is not written: none of the inputs is an icon\n");
  EXPECT_FALSE(dir.Has("set.png"));
}

}  // namespace
