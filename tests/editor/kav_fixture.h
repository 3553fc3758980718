// What the editor's tests share: KAV started headless in a temporary directory of its own,
// with the title screen passed by a key, and the places a user points at.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "tests/support/session.h"

namespace kav_test {

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

class KavTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Starts KAV on a fresh machine: a key waits, then the entry's steps up to the event loop.
  void StartKav(platform::AdapterKind kind = platform::AdapterKind::Vga);
  // Only the title screen, on a fresh machine in text mode.
  editor::TitleEnd RunTitleScreen(platform::AdapterKind kind, bool key_waiting = true);
  // After the title screen: the entry's steps up to the event loop, and the passes it runs.
  void StartMainScreen();

  testing_support::Session& s() { return *session_; }
  uint8_t Pixel(int x, int y) const { return session_->Pixel(x, y); }

  // Screen points a user aims at.
  int CellX(int column) const { return editor::GridX + 10 * column + 5; }
  int CellY(int row) const { return editor::GridY + 10 * row + 5; }
  void ClickCell(int column, int row) { s().Click(CellX(column), CellY(row)); }
  // A left-button stroke the way a hand moves: every pixel on the way is seen by an event
  // pass (a drag queued at once reaches the passes only as its end point).
  void Stroke(int x1, int y1, int x2, int y2);
  // The colour shown by a grid cell and by a preview pixel.
  int CellColour(int column, int row) const { return Pixel(CellX(column), CellY(row)); }
  int PreviewColour(int screen_column, int row) const;
  // Every grid cell and every preview pixel agrees with the IconBitmap, except the cells under
  // `covered` (a box or dialog standing over the grid), when given.
  ::testing::AssertionResult ScreenShowsIcon(const toolkit::Rect* covered = nullptr) const;

  // Menus by keyboard, as a user without the mouse chooses them.
  void ChooseFile(char hot_letter);
  void ChooseAbout();
  // Tool button `button` (0-7), clicked in the middle.
  void ClickTool(int button);
  // The ToolPanel's corner on the screen now.
  toolkit::Rect ToolCorner() const { return toolkit::WindowRect(editor::ToolPanel); }
  // Text in the toolkit's font with its top-left at (x, y): glyph pixels in `colour`, the
  // others not; or anywhere on the screen.
  bool TextAt(int x, int y, const std::string& text, int colour) const;
  bool ShowsText(const std::string& text, int colour) const;
  // The FilePanel's name area shows exactly this name (empty: nothing).
  bool NameShown(const std::string& name) const;
  // The toolkit's critical-error box stands on the screen.
  bool CriticalErrorShown() const { return ShowsText("Critical error", 15); }
  // The title of the file dialog on the screen: "Save as", "Load Icon", "Export", or empty.
  std::string DialogTitle() const;

  // Name field, then OK; or the dialog's CANCEL by Esc.
  void ConfirmDialog(const std::string& name);
  // The "Save current work?" prompt's buttons.
  void PromptOk() { s().Click(120, 135); }
  void PromptDiscard() { s().Click(197, 130); }
  void PromptCancel() { s().Click(283, 130); }
  void CancelDialog();

  // Where this test's kav keeps its recovery copies.
  std::filesystem::path RecoveryDir() const { return state_dir_ / "kav" / "recovery"; }
  // Every file in it, sorted by name (none when it does not exist).
  std::vector<std::filesystem::path> RecoveryFiles() const;

  std::filesystem::path dir_;
  std::filesystem::path old_dir_;
  std::filesystem::path state_dir_;
  std::unique_ptr<testing_support::Session> session_;
};

}  // namespace kav_test
