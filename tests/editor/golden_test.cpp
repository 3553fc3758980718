// Whole-screen goldens: the main screen, the main screen after two strokes, the About box, the "Save current work?" prompt and
// the "Save as" dialog. Each golden is a digest per band of 16 screen rows (the screen without
// the pointer) beside a PNG to look at. Regenerate them with
//   KAV_UPDATE_GOLDENS=1 ctest -R Golden
// and look at the PNGs before committing them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/editor/kav_fixture.h"
#include "toolkit/toolkit.h"

namespace kav_test {
namespace {

namespace fs = std::filesystem;

constexpr int kBandRows = 16;

std::vector<std::string> BandDigests(const KavTest& t) {
  std::vector<std::string> digests;
  for (int top = 0; top <= toolkit::LastScreenY(); top += kBandRows) {
    uint64_t hash = 1469598103934665603ull;
    for (int y = top; y < top + kBandRows && y <= toolkit::LastScreenY(); ++y)
      for (int x = 0; x <= toolkit::LastScreenX(); ++x) {
        hash ^= t.Pixel(x, y);
        hash *= 1099511628211ull;
      }
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    digests.push_back(text);
  }
  return digests;
}

void CheckGolden(KavTest& t, const std::string& name) {
  const fs::path digest_path = fs::path(KAV_GOLDENS_DIR) / (name + ".digest");
  const fs::path png_path = fs::path(KAV_GOLDENS_DIR) / (name + ".png");
  const std::vector<std::string> actual = BandDigests(t);
  if (std::getenv("KAV_UPDATE_GOLDENS")) {
    std::ofstream out(digest_path);
    for (const std::string& d : actual) out << d << "\n";
    ASSERT_TRUE(t.s().Screenshot(png_path.string()));
    // Kept small: 16 colours fit an 8-bit palette.
    const std::string shrink =
        "convert '" + png_path.string() + "' -strip PNG8:'" + png_path.string() + "' 2>/dev/null";
    if (std::system(shrink.c_str()) != 0)
      std::fprintf(stderr, "golden %s left uncompressed\n", name.c_str());
    GTEST_SKIP() << "golden " << name << " written";
  }
  std::ifstream in(digest_path);
  ASSERT_TRUE(in) << "no golden " << digest_path << "; make it with KAV_UPDATE_GOLDENS=1";
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  ASSERT_EQ(expected.size(), actual.size());
  std::ostringstream differing;
  for (size_t band = 0; band < actual.size(); ++band)
    if (actual[band] != expected[band])
      differing << " " << band * kBandRows << "-" << band * kBandRows + kBandRows - 1;
  if (!differing.str().empty()) {
    // Beside the test binary, where ctest started it: the test's own directory goes at its end.
    const fs::path seen = t.old_dir_ / ("kav-golden-" + name + ".png");
    t.s().Screenshot(seen.string());
    ADD_FAILURE() << "screen " << name << " differs from its golden in rows" << differing.str()
                  << "; this run's screen: " << seen;
  }
}

TEST_F(KavTest, GoldenMainScreen) {
  StartKav();
  for (auto [c, r] : {std::pair{2, 2}, std::pair{7, 5}, std::pair{8, 5}, std::pair{15, 31}})
    ClickCell(c, r);
  s().MoveTo(CellX(8), CellY(5));
  CheckGolden(*this, "main_screen");
}

// The main screen on the two-colour adapters, as drawn on VGA above.
TEST_F(KavTest, GoldenMainScreenTwoColours) {
  for (auto [kind, name] : {std::pair{platform::AdapterKind::Cga, "main_screen_cga"},
                            std::pair{platform::AdapterKind::Mcga, "main_screen_mcga"},
                            std::pair{platform::AdapterKind::Hercules, "main_screen_hercules"}}) {
    SCOPED_TRACE(name);
    editor::ResetEditorState();
    StartKav(kind);
    for (auto [c, r] : {std::pair{2, 2}, std::pair{7, 5}, std::pair{8, 5}, std::pair{15, 19}})
      ClickCell(c, r);
    s().MoveTo(CellX(8), CellY(5));
    CheckGolden(*this, name);
  }
}

// Two strokes on a fresh main screen; the browser test (tests/web/web_test.py) draws the same
// strokes in a real browser and checks its canvas against this golden.
TEST_F(KavTest, GoldenStrokes) {
  StartKav();
  Stroke(CellX(2), CellY(10), CellX(13), CellY(10));
  Stroke(CellX(7), CellY(11), CellX(7), CellY(20));
  CheckGolden(*this, "main_screen_strokes");
}

TEST_F(KavTest, GoldenAboutBox) {
  StartKav();
  ChooseAbout();
  CheckGolden(*this, "about_box");
}

TEST_F(KavTest, GoldenPrompt) {
  StartKav();
  ClickCell(4, 4);
  ChooseFile('x');
  CheckGolden(*this, "prompt");
}

TEST_F(KavTest, GoldenSaveAsDialog) {
  StartKav();
  // The dialog shows its directory's path, so the golden needs one spelled the same in every
  // run: the test's own directory by the name that each process has for its current directory,
  // which parallel runs and other users never share.
  fs::create_directory(dir_ / "icons");
  WriteFile(dir_ / "HEART.C", "");
  WriteFile(dir_ / "smile.c", "");
  WriteFile(dir_ / "notes.txt", "");
  editor::StartUpDirectory = "/proc/self/cwd";
  ChooseFile('v');
  s().Type("frog");
  CheckGolden(*this, "save_as_dialog");
}

}  // namespace
}  // namespace kav_test
