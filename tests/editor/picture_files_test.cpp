// Pictures in kav as a user works them: Load of a PNG, X bitmap, PBM or text picture takes its
// icon as unsaved work with no current file, a picture that is no icon is refused in a box with
// nothing changed, and Export writes the icon by the extension typed, leaving the current file
// and the modified flag as they were.
#include <filesystem>
#include <string>
#include <vector>

#include "editor/undo_history.h"
#include "pictures/picture_file.h"
#include "pictures/png_format.h"
#include "tests/editor/file_flow.h"
#include "tests/editor/kav_fixture.h"

namespace kav_test {
namespace {

// Not the smile: three corners and a dot in the middle, so that a load shows.
const Bitmap& Corners() {
  static const Bitmap corners = WithPixels({{0, 0}, {15, 0}, {0, 31}, {7, 16}});
  return corners;
}

// A text picture as a person types it, CR LF and all.
std::string TextPicture(const Bitmap& icon, int rows = 32) {
  std::string text;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 16; ++c) text += icon::GetPixel(icon, int16_t(c), int16_t(r)) ? '#' : '.';
    text += "\r\n";
  }
  return text;
}

class KavPictureTest : public KavTest {
 public:
  // kav with SMILE.C loaded: the current file, shown, nothing unsaved.
  void SetUp() override {
    KavTest::SetUp();
    fs::copy_file(fs::path(KAV_FIXTURES_DIR) / "editor" / "SMILE.C", dir_ / "SMILE.C");
    StartKav();
    Load("SMILE");
    ASSERT_EQ(editor::CurrentFilePath, (dir_ / "SMILE.C").string());
  }
  void Load(const std::string& name) {
    ChooseFile('l');
    ASSERT_EQ(DialogTitle(), "Load Icon");
    ConfirmDialog(name);
  }
  void Export(const std::string& name) {
    ChooseFile('e');
    ASSERT_EQ(DialogTitle(), "Export");
    s().KeepScreenshot("export_dialog");
    ConfirmDialog(name);
  }
  // The smile, SMILE.C current and shown, the flag as it was, no box, no new undo step.
  void ExpectNothingChanged(int modified, int undo_steps) {
    EXPECT_EQ(Current(), FromRows(kSmile));
    EXPECT_EQ(editor::ModifiedFlag, modified);
    EXPECT_EQ(editor::CurrentFilePath, (dir_ / "SMILE.C").string());
    EXPECT_TRUE(NameShown("SMILE"));
    EXPECT_EQ(editor::UndoStepCount(), undo_steps);
  }
  // No temporary file of a replace is left beside the files a test made.
  void ExpectOnly(std::vector<std::string> names) {
    names.push_back("SMILE.C");
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
  }
};

struct PictureLoad {
  const char* file;   // as it lies in the directory
  const char* typed;  // as the user types it in the dialog
  pictures::PictureFormat format;
};

class KavPictureLoadTest : public KavPictureTest,
                           public ::testing::WithParamInterface<PictureLoad> {};

TEST_P(KavPictureLoadTest, ComesInAsUnsavedWorkWithNoCurrentFile) {
  const PictureLoad& load = GetParam();
  const std::string bytes = load.format == pictures::PictureFormat::kText
                                ? TextPicture(Corners())
                                : pictures::EncodePicture(Corners(), load.format, load.file);
  WriteFile(dir_ / load.file, bytes);
  const int steps = editor::UndoStepCount();
  Load(load.typed);
  EXPECT_EQ(Current(), Corners());
  EXPECT_TRUE(ScreenShowsIcon());
  EXPECT_EQ(editor::ModifiedFlag, 1);
  EXPECT_EQ(editor::CurrentFilePath, "");
  EXPECT_TRUE(NameShown(""));
  EXPECT_EQ(s().host().title(), "KAV *");
  // One step: Ctrl+Z brings the smile back.
  EXPECT_EQ(editor::UndoStepCount(), steps + 1);
  s().Key(platform::Key::Char, 'z', false, /*ctrl=*/true);
  EXPECT_EQ(Current(), FromRows(kSmile));
  s().Key(platform::Key::Char, 'y', false, /*ctrl=*/true);
  // Save asks for a name: the picture is never written over with C source.
  ChooseFile('s');
  EXPECT_EQ(DialogTitle(), "Save as");
  EXPECT_EQ(ReadFile(dir_ / load.file), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, KavPictureLoadTest,
    ::testing::Values(PictureLoad{"drawn.png", "drawn.png", pictures::PictureFormat::kPng},
                      PictureLoad{"DRAWN.XBM", "DRAWN.XBM", pictures::PictureFormat::kXbm},
                      PictureLoad{"drawn.pbm", "drawn.pbm", pictures::PictureFormat::kPbm},
                      PictureLoad{"drawn.txt", "drawn.txt", pictures::PictureFormat::kText},
                      // The dialog's name in capitals finds the file in small letters.
                      PictureLoad{"drawn.png", "DRAWN.PNG", pictures::PictureFormat::kPng}),
    [](const auto& info) { return std::to_string(info.index); });

// The dialog shows *.C; a typed mask lists the pictures, and one picked from the list loads.
TEST_F(KavPictureTest, ATypedMaskListsThePictures) {
  WriteFile(dir_ / "drawn.png",
            pictures::EncodePicture(Corners(), pictures::PictureFormat::kPng, "drawn.png"));
  ChooseFile('l');
  EXPECT_FALSE(ShowsText("drawn.png", 0));
  ConfirmDialog("*.PNG");
  EXPECT_EQ(DialogTitle(), "Load Icon");
  EXPECT_TRUE(ShowsText("drawn.png", 0));
  EXPECT_FALSE(ShowsText("SMILE.C", 0));
  s().Key(platform::Key::Down);  // ".." first, then the picture
  s().Key(platform::Key::Down);
  s().Key(platform::Key::Enter);
  EXPECT_EQ(DialogTitle(), "");
  EXPECT_EQ(Current(), Corners());
}

struct Refusal {
  const char* name;
  std::string bytes;
  const char* box;  // its text, or "Critical error"
};

TEST_F(KavPictureTest, APictureThatIsNoIconIsRefusedInABoxAndChangesNothing) {
  const std::vector<Refusal> refusals = {
      {"wide.png", pictures::EncodeBilevelPng(pictures::BilevelImage(17, 32)),
       "The picture is 17x32 pixels; an icon is 16x32"},
      {"gif.png", "GIF89a\x10\x00\x20\x00", "Not a PNG image"},
      {"short.txt", TextPicture(Corners(), 31), "The picture is 16x31 pixels; an icon is 16x32"},
      {"elf.xbm",
       "\x7f"
       "ELF\x02\x01\x01",
       "Not an X bitmap (no width and height defines)"},
      {"grey.pbm", "P1 16 32 2",
       "The PBM bitmap has a character other than 0 or 1 among its pixels"},
      {"gone.png", "", "Critical error"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    if (!refusal.bytes.empty()) WriteFile(dir_ / refusal.name, refusal.bytes);
    const int steps = editor::UndoStepCount();
    Load(refusal.name);
    if (std::string(refusal.box) == "Critical error")
      EXPECT_TRUE(CriticalErrorShown());
    else
      EXPECT_TRUE(ShowsText(refusal.box, 0));
    ExpectNothingChanged(0, steps);
    s().KeepScreenshot(std::string("picture_refused_") + refusal.name);
    toolkit::Rect covered = toolkit::FrameRect(editor::GridPanel);
    EXPECT_TRUE(ScreenShowsIcon(&covered));
    // Enter or Esc closes it, as they close the other boxes.
    s().Key(&refusal == &refusals.front() ? platform::Key::Escape : platform::Key::Enter);
    EXPECT_FALSE(ShowsText(refusal.box, 0));
    EXPECT_FALSE(CriticalErrorShown());
    EXPECT_TRUE(ScreenShowsIcon());
  }
}

struct Exported {
  const char* typed;
  const char* written;
  pictures::PictureFormat format;
};

TEST_F(KavPictureTest, ExportWritesByTheExtensionTypedAndLeavesTheWorkAsItWas) {
  fs::create_directory(dir_ / "icons");
  const std::vector<Exported> exports = {
      {"drawn", "drawn.png", pictures::PictureFormat::kPng},
      {"SHAPE", "SHAPE.PNG", pictures::PictureFormat::kPng},
      // A name that differs only in letter case replaces the file, as Save does.
      {"Drawn.PNG", "drawn.png", pictures::PictureFormat::kPng},
      {"drawn.xbm", "drawn.xbm", pictures::PictureFormat::kXbm},
      {"drawn.PBM", "drawn.PBM", pictures::PictureFormat::kPbm},
      {"drawn.txt", "drawn.txt", pictures::PictureFormat::kText},
      {"drawn.c", "drawn.c.png", pictures::PictureFormat::kPng},
      {"icons/in.png", "icons/in.png", pictures::PictureFormat::kPng},
  };
  ClickCell(0, 31);  // unsaved work on top of SMILE.C
  const Bitmap drawn = Current();
  const std::string smile_file = ReadFile(dir_ / "SMILE.C");
  for (const Exported& exported : exports) {
    SCOPED_TRACE(exported.typed);
    Export(exported.typed);
    EXPECT_EQ(DialogTitle(), "");
    EXPECT_FALSE(CriticalErrorShown());
    const pictures::Decoded read =
        pictures::DecodePicture(exported.format, ReadFile(dir_ / exported.written));
    ASSERT_TRUE(read.ok) << read.problem;
    EXPECT_EQ(read.icon, drawn);
    EXPECT_EQ(Current(), drawn);
    EXPECT_EQ(editor::ModifiedFlag, 1);
    EXPECT_EQ(editor::CurrentFilePath, (dir_ / "SMILE.C").string());
    EXPECT_TRUE(NameShown("SMILE"));
    EXPECT_EQ(s().host().title(), "KAV - SMILE.C *");
  }
  // The X bitmap's identifiers are named after the file.
  EXPECT_NE(ReadFile(dir_ / "drawn.xbm").find("drawn_bits[]"), std::string::npos);
  // The icon file is still what Save writes.
  EXPECT_EQ(ReadFile(dir_ / "SMILE.C"), smile_file);
  ChooseFile('s');
  Bitmap saved;
  ASSERT_TRUE(ReadIconFile(dir_ / "SMILE.C", saved));
  EXPECT_EQ(saved, drawn);
  ExpectOnly(
      {"icons", "drawn.png", "SHAPE.PNG", "drawn.xbm", "drawn.PBM", "drawn.txt", "drawn.c.png"});
}

TEST_F(KavPictureTest, AnExportThatCannotBeWrittenSaysSoAndChangesNothing) {
  // A file the host refuses even to root: one behind a link into /proc, one in a directory
  // that takes no new files.
  fs::create_symlink("/proc/version", dir_ / "LINK.PNG");
  for (const char* typed : {"LINK.PNG", "link.png", "/proc/drawn.png"}) {
    SCOPED_TRACE(typed);
    const int steps = editor::UndoStepCount();
    Export(typed);
    EXPECT_TRUE(CriticalErrorShown());
    ExpectNothingChanged(0, steps);
    s().Key(platform::Key::Enter);
    EXPECT_FALSE(CriticalErrorShown());
  }
  EXPECT_TRUE(fs::is_symlink(dir_ / "LINK.PNG"));
  ExpectOnly({"LINK.PNG"});
}

}  // namespace
}  // namespace kav_test
