// The File menu's flows as scenarios: what a flow does as a user does it and what it leaves
// behind (on disk, the modified flag, the current file, the FilePanel, the screen). The tables
// are by theme in save_flows_test.cpp, exit_flows_test.cpp, load_flows_test.cpp and
// failed_file_flows_test.cpp; file_flow_test.cpp checks each scenario's outcome.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "icon/icon_bitmap.h"
#include "tests/editor/kav_fixture.h"
#include "toolkit/toolkit.h"

namespace kav_test {

namespace fs = std::filesystem;
using Bitmap = icon::Icon;

// The smile of tests/fixtures/editor/SMILE.C, one string a row, '#' a set pixel.
extern const char* const kSmile[32];

const Bitmap& Current();
Bitmap FromRows(const char* const rows[32]);
Bitmap WithPixels(const std::vector<std::pair<int, int>>& pixels);
// The icon a file holds, read back with the editor's reader; false when the file is missing or
// declares no icon.
bool ReadIconFile(const fs::path& path, Bitmap& icon_out);

class KavFileFlowTest;
using Act = std::function<void(KavFileFlowTest&)>;

struct FileOnDisk {
  const char* path;                         // relative to the test's directory
  std::vector<std::pair<int, int>> pixels;  // the icon it holds
  bool smile = false;                       // the smile instead of pixels
};

struct Flow {
  const char* name = "";
  Act act;
  // The outcome.
  int modified = 0;
  const char* current = "";     // relative file; "" none
  const char* panel_name = "";  // what the FilePanel shows; "" nothing
  bool ended = false;
  const char* dialog = "";  // the dialog left open
  const char* box = "";     // the box left on the screen: its text, or "Critical error"
  std::vector<FileOnDisk> files = {};
  std::vector<const char*> absent = {};
  std::vector<std::pair<int, int>> icon = {};  // the icon in memory, unless smile_in_memory
  bool smile_in_memory = false;
};

inline void PrintTo(const Flow& flow, std::ostream* os) {
  *os << flow.name;
}

class KavFileFlowTest : public KavTest, public ::testing::WithParamInterface<Flow> {
 public:
  void SetUp() override {
    KavTest::SetUp();
    fs::copy_file(fs::path(KAV_FIXTURES_DIR) / "editor" / "SMILE.C", dir_ / "SMILE.C");
    fs::copy_file(fs::path(KAV_FIXTURES_DIR) / "editor" / "NOTICON.C", dir_ / "NOTICON.C");
    WriteFile(dir_ / "notadir", "a regular file where a directory is wanted\n");
    fs::create_directory(dir_ / "BAD.C");
    // Links the dialog lets through but the host refuses, even to root: a file in a directory
    // that takes no new files, and a file that is not there.
    fs::create_symlink("/proc/version", dir_ / "LINK.C");
    fs::create_symlink(dir_ / "missing" / "GONE.C", dir_ / "GONE.C");
    fs::create_directory(dir_ / "icons");
    StartKav();
  }

  void Dot() { ClickCell(3, 3); }
  void SaveAs(const std::string& name) {
    ChooseFile('v');
    ASSERT_EQ(DialogTitle(), "Save as");
    ConfirmDialog(name);
  }
  void PromptOk() {
    ASSERT_TRUE(ShowsText("Save current work?", 0));
    KavTest::PromptOk();
  }
  void PromptDiscard() {
    ASSERT_TRUE(ShowsText("Save current work?", 0));
    KavTest::PromptDiscard();
  }
  void PromptCancel() {
    ASSERT_TRUE(ShowsText("Save current work?", 0));
    KavTest::PromptCancel();
  }
  // A dot saved as MINE.C, which then becomes such a link, so that replacing it fails, and one
  // more dot at (7, 7).
  void EditAfterTheCurrentFileBroke() {
    Dot();
    SaveAs("MINE");
    fs::remove(dir_ / "MINE.C");
    fs::create_symlink("/proc/version", dir_ / "MINE.C");
    ClickCell(7, 7);
  }
  std::string Full(const char* relative) const {
    return *relative ? (dir_ / relative).string() : "";
  }
};

// The flow's name as its test's name.
inline std::string FlowName(const ::testing::TestParamInfo<Flow>& info) {
  return info.param.name;
}

}  // namespace kav_test
