// KAV started headless for one test, in a temporary directory that becomes the current one.
#include "tests/editor/kav_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "icon/icon_bitmap.h"
#include "toolkit/toolkit.h"

namespace kav_test {

// Reads in binary so that bytes compare exactly. A path that cannot be opened gives an empty
// string, not an error, which is why ReadIconFile also asks whether the file exists.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces what the file held; empty bytes still create an empty file, as the Save as golden
// needs. A failed write is not reported.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

void KavTest::SetUp() {
  old_dir_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "kav-test-XXXXXX").string();
  // mkdtemp makes the directory and overwrites the X's in the string itself, so the pattern holds
  // the real path afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  std::filesystem::current_path(dir_);
  // Recovery copies go to a state directory of the test's own, never the user's.
  std::string state = (std::filesystem::temp_directory_path() / "kav-state-XXXXXX").string();
  ASSERT_NE(mkdtemp(state.data()), nullptr);
  state_dir_ = state;
  ::setenv("XDG_STATE_HOME", state_dir_.c_str(), 1);
  editor::ResetEditorState();
}

void KavTest::TearDown() {
  // The session goes first, while the test's directory is still there and current; the working
  // directory is then restored before that directory is deleted.
  session_.reset();
  std::filesystem::current_path(old_dir_);
  // With an error code to fill, remove_all reports a failure there instead of throwing out of the
  // teardown.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
  editor::ResetEditorState();  // lets go of the recovery locks before their files go
  std::filesystem::remove_all(state_dir_, ignored);
}

std::vector<std::filesystem::path> KavTest::RecoveryFiles() const {
  std::vector<std::filesystem::path> files;
  std::error_code missing;
  // The error code turns a missing directory into an empty loop rather than an exception.
  for (const auto& entry : std::filesystem::directory_iterator(RecoveryDir(), missing))
    files.push_back(entry.path());
  // Directory order is unspecified, so sorting keeps the result the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

editor::TitleEnd KavTest::RunTitleScreen(platform::AdapterKind kind, bool key_waiting) {
  // Drops the old session before the next is built; the assignment alone would construct the new
  // one while the old still lived.
  session_.reset();
  session_ =
      std::make_unique<testing_support::Session>(kind, testing_support::Session::StartToolkit::No);
  platform::InputEvent key;
  key.kind = platform::InputKind::Key;
  key.key = platform::Key::Char;
  key.ch = 'q';
  // The key must be queued before ShowTitleScreen runs, since that call returns only once the
  // title screen has ended.
  if (key_waiting) s().host().Queue(key);
  return editor::ShowTitleScreen();
}

void KavTest::StartKav(platform::AdapterKind kind) {
  // A failed assertion leaves only this helper: the main screen is not started, but the calling
  // test runs on.
  ASSERT_EQ(RunTitleScreen(kind), editor::TitleEnd::KeyWaiting);
  StartMainScreen();
}

void KavTest::StartMainScreen() {
  for (editor::KavStep step :
       {editor::KavStep::WriteDesktopSettings, editor::KavStep::StartToolkit,
        editor::KavStep::InstallCriticalErrorHandler, editor::KavStep::SetUpMainScreen})
    ASSERT_TRUE(editor::RunKavStep(step));
  s().Settle();
}

void KavTest::Stroke(int x1, int y1, int x2, int y2) {
  s().MoveTo(x1, y1);
  s().Press();
  int x = x1, y = y1;
  while (x != x2 || y != y2) {
    // The difference of the two comparisons is 1, -1 or 0, so each axis steps towards its end and
    // then rests. From (0, 0) to (3, 1) the points are (1, 1), (2, 1), (3, 1).
    x += (x2 > x) - (x2 < x);
    y += (y2 > y) - (y2 < y);
    s().MoveTo(x, y);
  }
  s().Release();
}

int KavTest::PreviewColour(int screen_column, int row) const {
  const toolkit::Rect p = toolkit::FrameRect(editor::PreviewPanel);
  return Pixel(p.x1 + 14 + screen_column, p.y1 + 43 + row);
}

::testing::AssertionResult KavTest::ScreenShowsIcon(const toolkit::Rect* covered) const {
  for (int row = 0; row < 32; ++row)
    for (int column = 0; column < 16; ++column) {
      const int want = icon::GetPixel(editor::IconBitmap, static_cast<int16_t>(column),
                                      static_cast<int16_t>(row))
                           ? editor::InkColour
                           : editor::PaperColour;
      // A cell counts as covered when its centre, the one point sampled, lies in the rectangle,
      // edges included. The preview is checked regardless.
      const bool hidden = covered && CellX(column) >= covered->x1 && CellX(column) <= covered->x2 &&
                          CellY(row) >= covered->y1 && CellY(row) <= covered->y2;
      if (!hidden && CellColour(column, row) != want)
        return ::testing::AssertionFailure()
               << "cell (" << column << ", " << row << ") shows " << CellColour(column, row);
      // The 9-dot rule: screen column 8 repeats icon column 7.
      const int screen_column = column < 8 ? column : column + 1;
      if (PreviewColour(screen_column, row) != want)
        return ::testing::AssertionFailure() << "preview (" << column << ", " << row << ") shows "
                                             << PreviewColour(screen_column, row);
      // The mapping above jumps from screen column 7 to 9, so the repeated column 8 is checked
      // here.
      if (column == 7 && PreviewColour(8, row) != want)
        return ::testing::AssertionFailure() << "preview column 8 of row " << row;
    }
  return ::testing::AssertionSuccess();
}

void KavTest::ChooseFile(char hot_letter) {
  s().Key(platform::Key::Char, 'f', /*alt=*/true);
  s().Key(platform::Key::Char, hot_letter);
}

void KavTest::ChooseAbout() {
  s().Key(platform::Key::Char, 'i', /*alt=*/true);
  s().Key(platform::Key::Char, 'a');
}

void KavTest::ClickTool(int button) {
  const toolkit::Rect t = ToolCorner();
  const editor::ToolButton& b = editor::ToolButtons[button];
  s().Click(t.x1 + (b.x1 + b.x2) / 2, t.y1 + (b.y1 + b.y2) / 2);
}

bool KavTest::TextAt(int x, int y, const std::string& text, int colour) const {
  const toolkit::BitmapFont& font = toolkit::BuiltInFont14();
  // The whole text must fit on the screen, which also lets ShowsText try every point without
  // reading outside it.
  if (x < 0 || y < 0 || x + font.width_px * int(text.size()) - 1 > toolkit::LastScreenX() ||
      y + font.height_px - 1 > toolkit::LastScreenY())
    return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = font.Glyph(static_cast<uint8_t>(text[i]));
    for (int row = 0; row < font.height_px; ++row)
      for (int bit = 0; bit < font.width_px; ++bit) {
        const bool ink = glyph[row] & (0x80 >> bit);
        const int px = x + int(i) * font.width_px + bit;
        // Both ways count: an ink pixel in another colour fails, and so does a background pixel in
        // the text's colour.
        if ((Pixel(px, y + row) == colour) != ink) return false;
      }
  }
  return true;
}

bool KavTest::ShowsText(const std::string& text, int colour) const {
  for (int y = 0; y <= toolkit::LastScreenY(); ++y)
    for (int x = 0; x <= toolkit::LastScreenX(); ++x)
      if (TextAt(x, y, text, colour)) return true;
  return false;
}

bool KavTest::NameShown(const std::string& name) const {
  const toolkit::Rect f = toolkit::FrameRect(editor::FilePanel);
  // Four letters end at x1 + 81, so x1 + 82 to x1 + 120 must be bare paper, and a leftover of a
  // longer name fails. An empty name has the whole area checked.
  const int text_right = f.x1 + 50 + 8 * int(name.size()) - 1;
  if (!name.empty() && !TextAt(f.x1 + 50, f.y1 + 5, name, editor::InkColour)) return false;
  for (int y = f.y1 + 5; y <= f.y1 + 18; ++y)
    for (int x = std::max(text_right + 1, f.x1 + 50); x <= f.x1 + 120; ++x)
      if (Pixel(x, y) != editor::PaperColour) return false;
  return true;
}

std::string KavTest::DialogTitle() const {
  for (const char* title : {"Save as", "Load Icon", "Export"})
    if (ShowsText(title, 15)) return title;
  return "";
}

void KavTest::ConfirmDialog(const std::string& name) {
  s().Type(name);
  s().Key(platform::Key::Enter);
}

void KavTest::CancelDialog() {
  s().Key(platform::Key::Escape);
}

}  // namespace kav_test
