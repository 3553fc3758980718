// The built glyphin end to end: every exit code with its exact output bytes, loads into PSF1 and
// PSF2 font files made here (the eight glyphs checked, every other byte of the file unchanged),
// and the refusals that leave a font file as it was. The program runs in a session of its own,
// without a controlling terminal, so these tests never touch the console of whoever runs them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "icon/icon_bitmap.h"
#include "icon/icon_source_file.h"
#include "platform/console_fonts/psf_font.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit_code = -1;
  std::string out;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs glyphin in `dir` with the given arguments, GLYPHIN_FONT set to `font` or unset.
// file_size_limit, when not 0, caps the size of every file glyphin writes (RLIMIT_FSIZE), which
// makes a write fail even for root. Standard input is `terminal`; a terminal opened there by the
// new session becomes its controlling terminal.
Outcome RunGlyphin(const fs::path& dir, const std::vector<std::string>& arguments,
                   const std::optional<std::string>& font, rlim_t file_size_limit = 0,
                   const std::string& terminal = "/dev/null") {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("GLYPHIN_FONT=", 0) != 0) environment.emplace_back(*e);
  }
  if (font) environment.push_back("GLYPHIN_FONT=" + *font);
  std::vector<char*> env;
  for (auto& e : environment) env.push_back(e.data());
  env.push_back(nullptr);

  std::vector<std::string> argv_strings = {GLYPHIN_PROGRAM};
  argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);

  const fs::path out_path = dir.parent_path() / (dir.filename().string() + ".out");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, terminal.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  Outcome outcome;
  pid_t pid = 0;
  // The child inherits the limit and the ignored SIGXFSZ, so an over-long write fails with EFBIG.
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  void (*old_handler)(int) = SIG_DFL;
  if (file_size_limit != 0) {
    const rlimit limit{file_size_limit, old_limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
    old_handler = std::signal(SIGXFSZ, SIG_IGN);
  }
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), env.data());
  if (file_size_limit != 0) {
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  EXPECT_EQ(spawned, 0) << "cannot start " << GLYPHIN_PROGRAM;
  if (spawned != 0) return outcome;
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.out = ReadFile(out_path);
  fs::remove(out_path);
  return outcome;
}

// Glyph bytes that differ from glyph to glyph and line to line, so any stray write shows.
std::string GlyphBlock(size_t bytes) {
  std::string block(bytes, '\0');
  for (size_t i = 0; i < bytes; ++i) block[i] = static_cast<char>((i * 131 + 17) % 251 + 1);
  return block;
}

std::string Le32(uint32_t v) {
  return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8 & 0xff),
          static_cast<char>(v >> 16 & 0xff), static_cast<char>(v >> 24 & 0xff)};
}

struct PsfFile {
  std::string bytes;
  size_t glyph_offset;
  int width, height, count, glyph_bytes;
};

PsfFile Psf1(int height, bool glyphs512, const std::string& unicode_table) {
  const int count = glyphs512 ? 512 : 256;
  std::string bytes = {'\x36', '\x04',
                       static_cast<char>((glyphs512 ? 1 : 0) | (unicode_table.empty() ? 0 : 2)),
                       static_cast<char>(height)};
  bytes += GlyphBlock(static_cast<size_t>(count * height)) + unicode_table;
  return {bytes, 4, 8, height, count, height};
}

PsfFile Psf2(int width, int height, int count, const std::string& unicode_table,
             uint32_t header_size = 32) {
  const int glyph_bytes = height * ((width + 7) / 8);
  std::string bytes = "\x72\xb5\x4a\x86" + Le32(0) + Le32(header_size) +
                      Le32(unicode_table.empty() ? 0 : 1) + Le32(static_cast<uint32_t>(count)) +
                      Le32(static_cast<uint32_t>(glyph_bytes)) +
                      Le32(static_cast<uint32_t>(height)) + Le32(static_cast<uint32_t>(width));
  bytes += std::string(header_size - 32, '\x5a');  // a longer header is kept as it stands
  bytes += GlyphBlock(static_cast<size_t>(count * glyph_bytes)) + unicode_table;
  return {bytes, header_size, width, height, count, glyph_bytes};
}

// 64 distinct row values: left plane rows 0-31, then right plane rows 0-31.
std::vector<uint8_t> IconRows() {
  std::vector<uint8_t> rows;
  for (int i = 0; i < 64; ++i) rows.push_back(static_cast<uint8_t>((i * 29 + 3) % 255 + 1));
  return rows;
}

// The editor's writer produces the icon file.
std::string WriterIconFile(const std::vector<uint8_t>& rows) {
  icon::Icon picture;
  for (int i = 0; i < 64; ++i)
    picture.bytes[icon::ByteOfFileValue(i)] = rows[static_cast<size_t>(i)];
  return icon::IconSourceText(picture, "ROWS");
}

// Glyph 220 + k line y, as the placement rule puts the 64 rows for height h; `below` adds the
// high bytes of the two row-31 numbers on the scan line just below each half.
uint8_t ExpectedLine(const std::vector<uint8_t>& rows, int h, int k, int y, int left_below = 0,
                     int right_below = 0) {
  const int line = k * h + y;  // of the 8h lines of the two columns
  const int left = line - (2 * h - 16), right = line - (6 * h - 16);
  if (left >= 0 && left < 32) return rows[static_cast<size_t>(left)];
  if (right >= 0 && right < 32) return rows[32 + static_cast<size_t>(right)];
  if (left == 32) return static_cast<uint8_t>(left_below);
  if (right == 32) return static_cast<uint8_t>(right_below);
  return 0;
}

// The loaded font file against the original: glyphs 220-227 as expected, all else unchanged.
void ExpectLoaded(const PsfFile& before, const std::string& after, const std::vector<uint8_t>& rows,
                  int left_below = 0, int right_below = 0) {
  ASSERT_EQ(after.size(), before.bytes.size());
  const size_t first = before.glyph_offset + 220 * static_cast<size_t>(before.glyph_bytes);
  const size_t end = first + 8 * static_cast<size_t>(before.glyph_bytes);
  EXPECT_TRUE(after.substr(0, first) == before.bytes.substr(0, first))
      << "the header or glyphs 0-219 changed";
  EXPECT_TRUE(after.substr(end) == before.bytes.substr(end))
      << "glyphs from 228 on or the Unicode table changed";
  const int row_bytes = (before.width + 7) / 8;
  for (int k = 0; k < 8; ++k) {
    for (int y = 0; y < before.height; ++y) {
      for (int b = 0; b < row_bytes; ++b) {
        const size_t at = first + static_cast<size_t>(k * before.glyph_bytes + y * row_bytes + b);
        const uint8_t want =
            b == 0 ? ExpectedLine(rows, before.height, k, y, left_below, right_below) : 0;
        ASSERT_EQ(static_cast<uint8_t>(after[at]), want)
            << "glyph " << 220 + k << " line " << y << " byte " << b;
      }
    }
  }
}

class GlyphinProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    // A parameterised test's name ends in "/N"; kept, it would make a nested directory whose
    // parent TearDown never removes.
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ =
        fs::path(testing::TempDir()) / ("glyphin_program_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> DirectoryEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

const std::string kSyntax =
    "\nSyntax:\n\n   GLYPHIN filename.ext\n\n\nfilename.ext is an icon file generated by "
    "KAV.\n\n\n";

TEST_F(GlyphinProgramTest, ExitCodes1To3WithTheirExactOutputAndTheFontUntouched) {
  std::string line13;
  for (int i = 0; i < 12; ++i) line13 += "/* line */\r\n";
  line13 += "IcnT  iconX = {\r\n   0x1,\r\n";
  WriteFile(dir_ / "LINE13.C", line13);
  WriteFile(dir_ / "EMPTY.C", "");
  WriteFile(dir_ / "LOWER.C", "icnt  iconX = {\r\n   0x1,\r\n");
  WriteFile(dir_ / "SMILE.C", WriterIconFile(IconRows()));
  fs::create_directory(dir_ / "ICONS");
  const PsfFile font = Psf1(16, false, "");
  WriteFile(dir_ / "font.psf", font.bytes);

  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string out;
  };
  const std::vector<Case> cases = {
      {{}, 1, kSyntax},
      {{"SMILE.C", "SMILE.C"}, 1, kSyntax},
      {{"MISSING.C"}, 2, "Can't open MISSING.C.\a\n"},
      {{"SMILE"}, 2, "Can't open SMILE.\a\n"},  // no extension is added
      {{"ICONS"}, 2, "Can't open ICONS.\a\n"},
      {{"SMILE.C/X.C"}, 2, "Can't open SMILE.C/X.C.\a\n"},
      {{"LINE13.C"}, 3, "\nLINE13.C is not an icon file.\a\n"},
      {{"EMPTY.C"}, 3, "\nEMPTY.C is not an icon file.\a\n"},
      {{"LOWER.C"}, 3, "\nLOWER.C is not an icon file.\a\n"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunGlyphin(dir_, c.arguments, (dir_ / "font.psf").string());
    const std::string label = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(outcome.exit_code, c.exit_code) << label;
    EXPECT_EQ(outcome.out, c.out) << label;
  }
  EXPECT_TRUE(ReadFile(dir_ / "font.psf") == font.bytes) << "the font file changed";
}

struct FontCase {
  const char* name;
  PsfFile font;
};

void PrintTo(const FontCase& c, std::ostream* out) {
  *out << c.name;
}

class GlyphinLoadTest : public GlyphinProgramTest, public testing::WithParamInterface<FontCase> {};

TEST_P(GlyphinLoadTest, WriterFileLoadsIntoTheFontAndNothingElseChanges) {
  const PsfFile& font = GetParam().font;
  const std::vector<uint8_t> rows = IconRows();
  WriteFile(dir_ / "ROWS.C", WriterIconFile(rows));
  WriteFile(dir_ / "font.psf", font.bytes);
  const Outcome outcome = RunGlyphin(dir_, {"ROWS.C"}, (dir_ / "font.psf").string());
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.out, "");
  ExpectLoaded(font, ReadFile(dir_ / "font.psf"), rows);
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"ROWS.C", "font.psf"}));
}

const std::string kUnicodeTable1 = std::string("\x41\x00\xff\xff", 4) + "\xdc\x25\xff\xff";
const std::string kUnicodeTable2 = "A\xff\xe2\x96\x84\xff";

INSTANTIATE_TEST_SUITE_P(
    Fonts, GlyphinLoadTest,
    testing::Values(FontCase{"Psf1Height16WithUnicodeTable", Psf1(16, false, kUnicodeTable1)},
                    FontCase{"Psf1Height8With512Glyphs", Psf1(8, true, "")},
                    FontCase{"Psf1Height14", Psf1(14, false, "")},
                    FontCase{"Psf2Height16WithUnicodeTable", Psf2(8, 16, 256, kUnicodeTable2)},
                    FontCase{"Psf2Wide12x32LongerHeader", Psf2(12, 32, 512, "", 40)},
                    FontCase{"Psf2Exactly228Glyphs", Psf2(8, 14, 228, "")}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the exact words, as the one argument, answer; anything near them is a file name as
// before, and with another argument beside them the count rule gives the syntax text.
TEST_F(GlyphinProgramTest, HelpAndVersionAnswerOnlyAsTheirExactWordsAlone) {
  const PsfFile font = Psf1(16, false, "");
  WriteFile(dir_ / "font.psf", font.bytes);
  WriteFile(dir_ / "ROWS.C", WriterIconFile(IconRows()));
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string out_start;  // the output starts with this; the answers end with a line end
  };
  const std::vector<Case> cases = {
      {{"--help"}, 0, "Usage: glyphin ICONFILE\n"},
      {{"--version"}, 0, "glyphin 1.04\n"},
      {{"--help", "ROWS.C"}, 1, kSyntax},
      {{"ROWS.C", "--version"}, 1, kSyntax},
      {{"-h"}, 2, "Can't open -h.\a\n"},
      {{"--HELP"}, 2, "Can't open --HELP.\a\n"},
      {{"--version=1"}, 2, "Can't open --version=1.\a\n"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunGlyphin(dir_, c.arguments, (dir_ / "font.psf").string());
    EXPECT_EQ(outcome.exit_code, c.exit_code) << c.arguments[0];
    EXPECT_EQ(outcome.out.substr(0, c.out_start.size()), c.out_start) << c.arguments[0];
    EXPECT_EQ(outcome.out.back(), '\n') << c.arguments[0];
  }
  EXPECT_TRUE(ReadFile(dir_ / "font.psf") == font.bytes) << "an answer changed the font";
  // A file of that name is still reached by another spelling of its path.
  WriteFile(dir_ / "--help", WriterIconFile(IconRows()));
  EXPECT_EQ(RunGlyphin(dir_, {"./--help"}, (dir_ / "font.psf").string()).exit_code, 0);
  EXPECT_FALSE(ReadFile(dir_ / "font.psf") == font.bytes) << "./--help was not loaded";
}

TEST_F(GlyphinProgramTest, NameInAnotherLetterCaseFindsTheFileAsOnDos) {
  const std::vector<uint8_t> rows = IconRows();
  WriteFile(dir_ / "ROWS.C", WriterIconFile(rows));
  const PsfFile font = Psf1(16, false, "");
  WriteFile(dir_ / "font.psf", font.bytes);
  const Outcome outcome = RunGlyphin(dir_, {"rows.c"}, (dir_ / "font.psf").string());
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.out, "");
  ExpectLoaded(font, ReadFile(dir_ / "font.psf"), rows);
}

TEST_F(GlyphinProgramTest, HighByteOfRow31ShowsOnTheScanLineBelowTheHalf) {
  std::vector<uint8_t> rows = IconRows();
  std::string text = WriterIconFile(rows);
  // Left row 31 is the last value of line 15, right row 31 the last of line 19.
  auto replace = [&](const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  char left31[16], right31[16];
  std::snprintf(left31, sizeof left31, "0x%x,\r\n", rows[31]);
  std::snprintf(right31, sizeof right31, "0x%x\r\n};", rows[63]);
  replace(left31, "0x3" + std::string(left31).substr(2));
  replace(right31, "0xab" + std::string(right31).substr(2));
  const PsfFile font = Psf2(8, 16, 256, "");
  WriteFile(dir_ / "HIGH.C", text);
  WriteFile(dir_ / "font.psf", font.bytes);
  const Outcome outcome = RunGlyphin(dir_, {"HIGH.C"}, (dir_ / "font.psf").string());
  EXPECT_EQ(outcome.exit_code, 0);
  ExpectLoaded(font, ReadFile(dir_ / "font.psf"), rows, 0x03, 0xab);
}

TEST_F(GlyphinProgramTest, DamagedValuesLoadWithCode0) {
  // The fixture has a blank between a comma and the next "0x" in its first value line.
  const PsfFile font = Psf1(8, false, "");
  WriteFile(dir_ / "font.psf", font.bytes);
  fs::copy_file(fs::path(KAV_FIXTURES_DIR) / "loader" / "SHIFTED.C", dir_ / "SHIFTED.C");
  const Outcome outcome = RunGlyphin(dir_, {"SHIFTED.C"}, (dir_ / "font.psf").string());
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.out, "");
  // Rows as the loader's reads meet them: row 0, then the rest shifted (see the reading table).
  std::vector<uint8_t> rows(64, 0);
  rows[0] = 0x10;
  for (int r = 8; r < 15; ++r) rows[static_cast<size_t>(r)] = static_cast<uint8_t>(0x10 + r - 7);
  for (int r = 16; r < 64; ++r) rows[static_cast<size_t>(r)] = static_cast<uint8_t>(0x10 + r - 8);
  ExpectLoaded(font, ReadFile(dir_ / "font.psf"), rows);
}

TEST_F(GlyphinProgramTest, FontFileThatCannotTakeTheIconStaysAsItWas) {
  WriteFile(dir_ / "ROWS.C", WriterIconFile(IconRows()));
  WriteFile(dir_ / "plain.txt", "a text file, not a font\n");
  struct Case {
    const char* file;
    std::string bytes;  // empty: the file is not made
    std::string reason;
  };
  const std::string short_psf2 = Psf2(8, 16, 256, "").bytes.substr(0, 1000);
  const std::vector<Case> cases = {
      {"missing.psf", "", "No such file or directory"},
      {"plain.psf", "a text file, not a font\n", "it is not a PSF font"},
      {"short.psf", short_psf2, "it is cut short: its glyphs do not fit in the file"},
      {"few.psf", Psf2(8, 16, 227, "").bytes, "it has only 227 glyphs; GLYPHIN needs at least 228"},
      {"low.psf", Psf2(8, 7, 256, "").bytes,
       "its characters are 7 scan lines high; GLYPHIN needs 8 to 32"},
      {"high.psf", Psf2(8, 33, 256, "").bytes,
       "its characters are 33 scan lines high; GLYPHIN needs 8 to 32"},
      // Columns 6 and 7 of each half would not show.
      {"narrow.psf", Psf2(6, 12, 256, "").bytes,
       "its characters are 6 pixels wide; GLYPHIN needs at least 8"},
      {"plain.txt/font.psf", "", "Not a directory"},
  };
  for (const Case& c : cases) {
    if (!c.bytes.empty()) WriteFile(dir_ / c.file, c.bytes);
    const auto entries = DirectoryEntries();
    const Outcome outcome = RunGlyphin(dir_, {"ROWS.C"}, c.file);
    EXPECT_EQ(outcome.exit_code, 4) << c.file;
    EXPECT_EQ(outcome.out, std::string("\nCan't load the icon into the font ") + c.file + ": " +
                               c.reason + ".\a\n");
    if (!c.bytes.empty()) {
      EXPECT_TRUE(ReadFile(dir_ / c.file) == c.bytes) << c.file << " changed";
    }
    EXPECT_EQ(DirectoryEntries(), entries) << c.file;
  }
}

TEST_F(GlyphinProgramTest, FontFileThatCannotBeReplacedStaysAsItWas) {
  WriteFile(dir_ / "ROWS.C", WriterIconFile(IconRows()));
  const PsfFile font = Psf2(8, 16, 512, "");
  WriteFile(dir_ / "font.psf", font.bytes);
  const Outcome outcome = RunGlyphin(dir_, {"ROWS.C"}, "font.psf", 4096);
  EXPECT_EQ(outcome.exit_code, 4);
  EXPECT_EQ(outcome.out, "\nCan't load the icon into the font font.psf: File too large.\a\n");
  EXPECT_TRUE(ReadFile(dir_ / "font.psf") == font.bytes) << "the font file changed";
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"ROWS.C", "font.psf"}));
}

// A pseudo-terminal, as under ssh or a terminal emulator, is a terminal but no Linux console.
TEST_F(GlyphinProgramTest, OnATerminalThatIsNoConsoleItSaysWhatItNeeds) {
  WriteFile(dir_ / "ROWS.C", WriterIconFile(IconRows()));
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname(master) == nullptr) {
    if (master >= 0) close(master);
    GTEST_SKIP() << "no pseudo-terminals on this host";
  }
  const std::string terminal = ptsname(master);
  const Outcome outcome = RunGlyphin(dir_, {"ROWS.C"}, std::nullopt, 0, terminal);
  close(master);
  EXPECT_EQ(outcome.exit_code, 4);
  EXPECT_EQ(outcome.out,
            "\nCan't load the icon: the terminal is not a Linux console.\n"
            "GLYPHIN needs a Linux console, or a PSF font file named in GLYPHIN_FONT.\a\n");
}

TEST_F(GlyphinProgramTest, WithoutConsoleOrFontFileItSaysWhatItNeeds) {
  WriteFile(dir_ / "ROWS.C", WriterIconFile(IconRows()));
  const std::string message =
      "\nCan't load the icon: there is no controlling terminal.\n"
      "GLYPHIN needs a Linux console, or a PSF font file named in GLYPHIN_FONT.\a\n";
  for (const std::optional<std::string>& font :
       {std::optional<std::string>{}, std::optional<std::string>{""}}) {
    const Outcome outcome = RunGlyphin(dir_, {"ROWS.C"}, font);
    EXPECT_EQ(outcome.exit_code, 4);
    EXPECT_EQ(outcome.out, message);
  }
}

// ---- Gzipped fonts (.psf.gz), against Debian's own fonts and the gzip and kbd tools ----------

// Runs a shell command and returns its standard output (binary safe); exit code in *status.
std::string CommandOutput(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int code = pclose(pipe);
  if (status) *status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
  return out;
}

std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

std::string Gunzipped(const fs::path& path) {
  return CommandOutput("gzip -dc " + Quoted(path));
}

// The font as glyphin's check of the loaded file wants it, from its unpacked bytes.
PsfFile Described(const std::string& bytes) {
  const platform::PsfParseResult parsed = platform::ParsePsfFont(bytes);
  EXPECT_TRUE(parsed.ok) << parsed.reason;
  return {bytes,
          parsed.glyph_offset,
          parsed.font.width_px,
          parsed.font.height_px,
          parsed.font.glyph_count,
          parsed.font.glyph_bytes};
}

const fs::path kConsoleFonts = "/usr/share/consolefonts";

TEST_F(GlyphinProgramTest, DebiansGzippedConsoleFontsTakeTheIconAndStayGzipped) {
  if (!fs::exists(kConsoleFonts / "Lat15-Fixed16.psf.gz")) {
    GTEST_SKIP() << "Debian's console fonts are not installed (console-setup-linux)";
  }
  const std::vector<uint8_t> rows = IconRows();
  WriteFile(dir_ / "ROWS.C", WriterIconFile(rows));
  // PSF1 256 and 512 glyphs with Unicode tables, heights 8 to 16, and a PSF2 16x32 font.
  for (const char* name : {"Lat15-Fixed16.psf.gz", "Lat2-Terminus16.psf.gz", "Uni2-VGA8.psf.gz",
                           "Lat15-Fixed13.psf.gz", "Uni2-Terminus32x16.psf.gz"}) {
    SCOPED_TRACE(name);
    fs::copy_file(kConsoleFonts / name, dir_ / name, fs::copy_options::overwrite_existing);
    const PsfFile before = Described(Gunzipped(kConsoleFonts / name));
    const Outcome outcome = RunGlyphin(dir_, {"ROWS.C"}, name);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.out, "");

    int status = -1;
    CommandOutput("gzip -t " + Quoted(dir_ / name) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << "gzip -t finds the written font damaged";
    const std::string after = Gunzipped(dir_ / name);
    ExpectLoaded(before, after, rows);
    // kbd's own reader takes the unpacked font, Unicode table and all.
    WriteFile(dir_ / "after.psf", after);
    WriteFile(dir_ / "before.psf", before.bytes);
    const std::string table_after =
        CommandOutput("psfxtable -i " + Quoted(dir_ / "after.psf") + " -ot - 2>&1", &status);
    EXPECT_EQ(status, 0) << table_after;
    EXPECT_EQ(table_after,
              CommandOutput("psfxtable -i " + Quoted(dir_ / "before.psf") + " -ot - 2>&1"));
    fs::remove(dir_ / "after.psf");
    fs::remove(dir_ / "before.psf");
    fs::remove(dir_ / name);
  }
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"ROWS.C"}));
}

TEST_F(GlyphinProgramTest, GzippedFontThatCannotTakeTheIconStaysAsItWas) {
  WriteFile(dir_ / "ROWS.C", WriterIconFile(IconRows()));
  // Packed by the gzip program, so the reading side meets another tool's streams.
  const auto packed = [&](const std::string& bytes) {
    WriteFile(dir_ / "to-pack", bytes);
    const std::string gz = CommandOutput("gzip -9nc " + Quoted(dir_ / "to-pack"));
    fs::remove(dir_ / "to-pack");
    return gz;
  };
  const std::string font = packed(Psf1(16, false, kUnicodeTable1).bytes);
  std::string bad_crc = font;
  bad_crc[bad_crc.size() - 8] ^= 0x5a;  // the trailer's CRC-32 no longer fits the data
  struct Case {
    const char* file;
    std::string bytes;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"cut.psf.gz", font.substr(0, font.size() / 2), "its gzip data is cut short"},
      {"header.psf.gz", "\x1f\x8b\x08\x00rest", "its gzip data is cut short"},
      {"crc.psf.gz", bad_crc, "its gzip data is damaged"},
      {"text.psf.gz", packed("a text file, not a font\n"), "it is not a PSF font"},
      {"narrow.psf.gz", packed(Psf2(6, 12, 256, "").bytes),
       "its characters are 6 pixels wide; GLYPHIN needs at least 8"},
      // 17 MiB of zeros pack into a few kilobytes; they are refused before they are all held.
      {"bomb.psf.gz", packed(std::string(17 << 20, '\0')), "it is too large to be a PSF font"},
  };
  for (const Case& c : cases) {
    WriteFile(dir_ / c.file, c.bytes);
    const auto entries = DirectoryEntries();
    const Outcome outcome = RunGlyphin(dir_, {"ROWS.C"}, c.file);
    EXPECT_EQ(outcome.exit_code, 4) << c.file;
    EXPECT_EQ(outcome.out, std::string("\nCan't load the icon into the font ") + c.file + ": " +
                               c.reason + ".\a\n");
    EXPECT_TRUE(ReadFile(dir_ / c.file) == c.bytes) << c.file << " changed";
    EXPECT_EQ(DirectoryEntries(), entries) << c.file;
  }
}

// Two members one after the other, as `cat a.gz b.gz` makes: gzip -d reads them as one file.
TEST_F(GlyphinProgramTest, GzippedFontInTwoMembersLoadsAndIsWrittenBackAsOne) {
  const std::vector<uint8_t> rows = IconRows();
  WriteFile(dir_ / "ROWS.C", WriterIconFile(rows));
  const PsfFile font = Psf2(8, 16, 256, kUnicodeTable2);
  const size_t half = font.bytes.size() / 2;
  WriteFile(dir_ / "a", font.bytes.substr(0, half));
  WriteFile(dir_ / "b", font.bytes.substr(half));
  CommandOutput("gzip -9nc " + Quoted(dir_ / "a") + " >" + Quoted(dir_ / "font.psf.gz") +
                " && gzip -9nc " + Quoted(dir_ / "b") + " >>" + Quoted(dir_ / "font.psf.gz"));
  fs::remove(dir_ / "a");
  fs::remove(dir_ / "b");
  const Outcome outcome = RunGlyphin(dir_, {"ROWS.C"}, "font.psf.gz");
  EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
  ExpectLoaded(font, Gunzipped(dir_ / "font.psf.gz"), rows);
}

}  // namespace
