// The File menu's flows checked: each scenario of the tables, run as a user works the editor,
// leaves exactly its outcome; no save leaves a temporary file behind.
#include "tests/editor/file_flow.h"

#include <sstream>

#include "editor/recovery_copy.h"
#include "icon/icon_source_file.h"

namespace kav_test {

const char* const kSmile[32] = {
    "................", "................", "....########....", "...#........#...",
    "..#..........#..", "..#..##..##..#..", "..#..##..##..#..", "..#..........#..",
    "..#..#....#..#..", "..#...####...#..", "...#........#...", "....########....",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "#..............#", "################"};

// Refers to the live icon, so a later stroke changes what the caller sees; copy it to keep a
// state.
const Bitmap& Current() {
  return editor::IconBitmap;
}

Bitmap FromRows(const char* const rows[32]) {
  Bitmap made;
  // Only set pixels are written; the others rely on a new Bitmap being clear.
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 16; ++c)
      if (rows[r][c] == '#') icon::SetPixel(made, int16_t(c), int16_t(r));
  return made;
}

Bitmap WithPixels(const std::vector<std::pair<int, int>>& pixels) {
  Bitmap made;
  for (auto [c, r] : pixels) icon::SetPixel(made, int16_t(c), int16_t(r));
  return made;
}

bool ReadIconFile(const fs::path& path, Bitmap& icon_out) {
  std::istringstream text(ReadFile(path));
  // The check follows links, so a directory or a link to a missing file gives false and leaves
  // icon_out untouched.
  if (!fs::is_regular_file(path)) return false;
  return icon::ReadIconSource(text, icon_out);
}

TEST_P(KavFileFlowTest, Scenario) {
  const Flow& flow = GetParam();
  flow.act(*this);
  EXPECT_EQ(s().ended(), flow.ended);
  EXPECT_EQ(editor::ModifiedFlag, flow.modified);
  EXPECT_EQ(editor::CurrentFilePath, Full(flow.current));
  if (!flow.ended) {
    EXPECT_TRUE(NameShown(flow.panel_name)) << "the FilePanel should show " << flow.panel_name;
    // The window's title names the file and shows unsaved work.
    std::string title = "KAV";
    if (*flow.current) title += " - " + fs::path(flow.current).filename().string();
    if (flow.modified) title += " *";
    EXPECT_EQ(s().host().title(), title);
    EXPECT_EQ(DialogTitle(), flow.dialog);
    for (const char* box : {"Save current work?", "This is not an icon file"})
      EXPECT_EQ(ShowsText(box, 0), std::string(flow.box) == box) << box;
    EXPECT_EQ(CriticalErrorShown(), std::string(flow.box) == "Critical error");
    const bool partly_read = std::string(flow.box).starts_with("Only ");
    if (partly_read) {
      EXPECT_TRUE(ShowsText(flow.box, 0)) << flow.box;
    }
    // The preview always shows the icon in memory, and the grid does wherever no box or dialog
    // stands over it (with their shadows).
    toolkit::Rect covered = toolkit::kEmptyRect;
    if (std::string(flow.box) == "Save current work?") covered = {100, 100, 272, 152};
    if (std::string(flow.box) == "This is not an icon file") covered = {100, 100, 312, 152};
    if (partly_read) covered = {100, 100, 447, 152};
    if (*flow.dialog || std::string(flow.box) == "Critical error")
      covered = toolkit::FrameRect(editor::GridPanel);
    EXPECT_TRUE(ScreenShowsIcon(&covered));
  } else {
    EXPECT_NE(s().output().find("BYE..."), std::string::npos);
    EXPECT_TRUE(fs::exists(dir_ / "KAV.CFG"));
  }
  if (flow.smile_in_memory)
    EXPECT_EQ(Current(), FromRows(kSmile));
  else {
    EXPECT_EQ(Current(), WithPixels(flow.icon)) << "the icon in memory";
  }
  for (const FileOnDisk& file : flow.files) {
    Bitmap on_disk{};
    ASSERT_TRUE(ReadIconFile(dir_ / file.path, on_disk)) << file.path;
    EXPECT_EQ(on_disk, file.smile ? FromRows(kSmile) : WithPixels(file.pixels)) << file.path;
  }
  for (const char* path : flow.absent) EXPECT_FALSE(fs::exists(dir_ / path)) << path;
  // Unsaved work, and only unsaved work, has a recovery copy, current to the last step; every
  // end that asked (a save, nothing unsaved, the work given up) takes it away with its lock.
  const std::vector<fs::path> kept = RecoveryFiles();
  if (!flow.ended && flow.modified) {
    ASSERT_EQ(kept.size(), 2u) << "the copy and its lock";
    editor::RecoveryCopy copy;
    ASSERT_TRUE(editor::ReadRecoveryCopy(editor::OwnRecoveryCopyPath(), copy));
    EXPECT_EQ(copy.icon, Current());
    EXPECT_EQ(copy.for_file, Full(flow.current));
  } else {
    EXPECT_TRUE(kept.empty()) << kept.front();
  }
  // No save leaves a temporary file behind.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "SMILE.C" || name == "NOTICON.C" || name == "notadir" || name == "BAD.C" ||
                name == "icons" || name == "LINK.C" || name == "GONE.C" || name == "KAV.CFG" ||
                name == "smile.c" || name == "longfilename.c" || name == "odd\\name.c" ||
                name == "SMILE.BAK" || (name.size() <= 10 && name.ends_with(".C")))
        << name;
  }
}

}  // namespace kav_test
