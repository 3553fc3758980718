// GLYPHIN's run against a character generator of the console's shape (glyphs padded to 32 scan
// lines, fonts wider than 8 pixels, refusals), in process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "loader/glyphin.h"

namespace {

namespace fs = std::filesystem;
using loader::ExitCode;

// A console-like generator: every glyph 32 lines of (width + 7) / 8 bytes.
struct FakeConsole {
  // Handed out by ReadFont, and only when read_answer is ok.
  platform::Font font;
  platform::FontResult read_answer{true, {}};
  platform::FontResult write_answer{true, {}};
  int reads = 0;
  // Grows on each WriteFont, even one that write_answer refuses, so an empty vector proves that no
  // write was tried.
  std::vector<platform::Font> written;
};

// The generator is owned by the code under test through a unique_ptr, so what it sees is kept in a
// FakeConsole held by reference, which the test can still inspect after the run.
class FakeGenerator final : public platform::CharacterGenerator {
 public:
  explicit FakeGenerator(FakeConsole& console) : console_(console) {}
  platform::FontResult ReadFont(platform::Font& font) override {
    ++console_.reads;
    // A failed read leaves the caller's font as it was.
    if (console_.read_answer.ok) font = console_.font;
    return console_.read_answer;
  }
  platform::FontResult WriteFont(const platform::Font& font) override {
    console_.written.push_back(font);
    return console_.write_answer;
  }

 private:
  FakeConsole& console_;
};

// Builds the padded layout: 12 x 16 with 512 glyphs gives rows of (12 + 7) / 8 = 2 bytes, glyphs
// of 32 * 2 = 64 bytes whatever the height, and 32768 bytes in all.
platform::Font ConsoleFont(int width_px, int height_px, int count) {
  platform::Font font;
  font.width_px = width_px;
  font.height_px = height_px;
  font.glyph_count = count;
  font.row_bytes = (width_px + 7) / 8;
  font.glyph_bytes = 32 * font.row_bytes;
  font.data.resize(static_cast<size_t>(count * font.glyph_bytes));
  // As 7 is odd, any 256 successive bytes all differ, so a glyph overwritten or moved to its
  // neighbour's place shows up in a comparison.
  for (size_t i = 0; i < font.data.size(); ++i) font.data[i] = static_cast<uint8_t>(i * 7 + 1);
  return font;
}

class GlyphinRunTest : public testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time out of each other's
    // directories.
    dir_ = fs::path(testing::TempDir()) /
           ("glyphin_run_" + std::to_string(getpid()) + "_" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    icon_ = (dir_ / "ICON.C").string();
    // Only five values are given, so the rest of the icon must come out blank.
    std::ofstream(icon_, std::ios::binary) << "IcnT  iconT = {\r\n   0x81,0x42,0x24,0x18,0x1,\r\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Without font_file the run goes to the fake console. The output strings are cleared each time,
  // but console_ and factory_calls_ carry over between runs in one test.
  ExitCode Run(std::vector<std::string> arguments, std::optional<std::string> font_file = {}) {
    out_.clear();
    err_.clear();
    return loader::RunGlyphin(
        arguments, font_file,
        [this] {
          ++factory_calls_;
          return std::make_unique<FakeGenerator>(console_);
        },
        out_, err_);
  }

  fs::path dir_;
  std::string icon_;
  FakeConsole console_;
  int factory_calls_ = 0;
  std::string out_;
  std::string err_;
};

TEST_F(GlyphinRunTest, WideConsoleFontGetsTheIconInItsLeftmost8Pixels) {
  console_.font = ConsoleFont(12, 16, 512);
  const platform::Font before = console_.font;
  EXPECT_EQ(Run({icon_}), ExitCode::Loaded);
  EXPECT_EQ(out_, "");
  ASSERT_EQ(console_.written.size(), 1u);
  const platform::Font& after = console_.written[0];
  EXPECT_EQ(after.width_px, 12);
  EXPECT_EQ(after.height_px, 16);
  EXPECT_EQ(after.glyph_count, 512);
  ASSERT_EQ(after.data.size(), before.data.size());
  const size_t glyph_bytes = 64;  // 32 lines of 2 bytes
  for (size_t i = 0; i < after.data.size(); ++i) {
    const size_t glyph = i / glyph_bytes, line = i % glyph_bytes / 2, byte = i % 2;
    if (glyph < 220 || glyph > 227) {
      ASSERT_EQ(after.data[i], before.data[i]) << "glyph " << glyph;
      continue;
    }
    // Left rows 0-4 at scan lines 16-20 of the left column: glyph 221, lines 0-4.
    const uint8_t rows[] = {0x81, 0x42, 0x24, 0x18, 0x01};
    const uint8_t want = (glyph == 221 && line < 5 && byte == 0) ? rows[line] : 0;
    ASSERT_EQ(after.data[i], want) << "glyph " << glyph << " line " << line << " byte " << byte;
  }
}

TEST_F(GlyphinRunTest, ConsoleThatCannotGiveItsFontLoadsNothing) {
  console_.read_answer = {false, "the terminal is not a Linux console"};
  EXPECT_EQ(Run({icon_}), ExitCode::NoCharacterGenerator);
  EXPECT_EQ(out_,
            "\nCan't load the icon: the terminal is not a Linux console.\n"
            "GLYPHIN needs a Linux console, or a PSF font file named in GLYPHIN_FONT.\a\n");
  EXPECT_TRUE(console_.written.empty());
}

TEST_F(GlyphinRunTest, ConsoleThatRefusesTheNewFontEndsWithCode4) {
  console_.font = ConsoleFont(8, 16, 256);
  // The read succeeds here, so the refusal comes from WriteFont alone, yet it ends in the same
  // exit code as a failed read.
  console_.write_answer = {false, "the console refused to load the font (Operation not permitted)"};
  EXPECT_EQ(Run({icon_}), ExitCode::NoCharacterGenerator);
  EXPECT_EQ(out_,
            "\nCan't load the icon: the console refused to load the font (Operation not "
            "permitted).\nGLYPHIN needs a Linux console, or a PSF font file named in "
            "GLYPHIN_FONT.\a\n");
}

TEST_F(GlyphinRunTest, HeightOutside8To32NarrowOrTooFewGlyphsLoadsNothing) {
  struct Case {
    int width, height, count;
    const char* message;
  };
  // Each case breaks just one limit. The last stops one short: glyph 227 must exist, which takes
  // 228 glyphs.
  for (const Case c :
       {Case{8, 7, 256, "its characters are 7 scan lines high; GLYPHIN needs 8 to 32"},
        Case{8, 1, 512, "its characters are 1 scan lines high; GLYPHIN needs 8 to 32"},
        Case{6, 12, 512, "its characters are 6 pixels wide; GLYPHIN needs at least 8"},
        Case{8, 16, 227, "it has only 227 glyphs; GLYPHIN needs at least 228"}}) {
    // Drops the previous case's font and records.
    console_ = {};
    console_.font = ConsoleFont(c.width, c.height, c.count);
    EXPECT_EQ(Run({icon_}), ExitCode::NoCharacterGenerator);
    EXPECT_EQ(out_,
              std::string("\nCan't load the icon into the console font: ") + c.message + ".\a\n");
    EXPECT_TRUE(console_.written.empty());
  }
}

TEST_F(GlyphinRunTest, IconFileIsSettledBeforeTheConsoleIsAsked) {
  // The temporary stream creates an empty file and closes it at once.
  std::ofstream(dir_ / "EMPTY.C");
  EXPECT_EQ(Run({}), ExitCode::WrongArguments);
  EXPECT_EQ(Run({(dir_ / "NONE.C").string()}), ExitCode::CannotOpen);
  EXPECT_EQ(Run({(dir_ / "EMPTY.C").string()}), ExitCode::NotIconFile);
  // The count is never reset by Run, so zero covers all three runs.
  EXPECT_EQ(factory_calls_, 0);
}

TEST_F(GlyphinRunTest, FontFileIsUsedInsteadOfTheConsole) {
  // The console could take the icon, so falling back to it would return Loaded and fail the test.
  console_.font = ConsoleFont(8, 16, 256);
  EXPECT_EQ(Run({icon_}, (dir_ / "NONE.PSF").string()), ExitCode::NoCharacterGenerator);
  EXPECT_EQ(factory_calls_, 0);
  EXPECT_EQ(out_, "\nCan't load the icon into the font " + (dir_ / "NONE.PSF").string() +
                      ": No such file or directory.\a\n");
}

}  // namespace
