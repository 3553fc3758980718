// The file dialog: the mask rule, the pattern path and the answered path, the listing of a real
// directory, and the dialog itself driven with mouse and keys on a temporary directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos/display_name.h"
#include "platform/dos/dos_files.h"
#include "tests/support/session.h"
#include "toolkit/private/boxes.h"
#include "toolkit/private/file_dialog_paths.h"
#include "toolkit/session.h"
#include "toolkit/toolkit.h"

namespace {

namespace fs = std::filesystem;
using platform::Key;
using namespace toolkit;
using namespace toolkit::file_dialog;

struct MaskCase {
  const char* name;
  const char* mask;
  bool matches;
};

TEST(FileDialogMask, Table) {
  const MaskCase cases[] = {
      {"smile.c", "*.C", true},
      {"SMILE.C", "*.c", true},
      {"smile.cc", "*.C", false},
      {"smile.h", "*.C", false},
      {"a.b.c", "*.C", true},
      {".c", "*.C", true},
      {"smile", "*.*", true},
      {"smile.c", "*", true},
      {"ab.c", "?.C", false},
      {"a.c", "?.C", true},
      {"smile.c", "SM?LE.C", true},
      {"smile.c", "s*e.c", true},
      {"sle.c", "s*ile.c", false},
      {"", "*", true},
      {"x", "", false},
      {"abcabd", "*abd", true},
      {"a*b", "a*b", true},
      // A '*' in the mask is a wildcard even where the name has a '*' of its own.
      {"*x.c", "*.C", true},
      {"**.c", "*.C", true},
      {"*", "*.C", false},
      {"a*bc", "a*c", true},
      {"?*.c", "?*.C", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " against " << c.mask;
}

TEST(FileDialogPaths, PatternPathTakesBothSeparators) {
  const std::string here = platform::CurrentDirectory();
  struct Case {
    std::string pattern, directory, mask;
  } cases[] = {
      {"/home/me/icons/*.C", "/home/me/icons", "*.C"},
      {"/home/me/icons\\*.C", "/home/me/icons", "*.C"},
      {"/home/me/icons/", "/home/me/icons", "*"},
      {"/*.C", "/", "*.C"},
      {"\\*.C", "/", "*.C"},
      {"/a/./b/../c//*.C", "/a/c", "*.C"},
      {"*.C", here, "*.C"},
      {"sub/*.TXT", here == "/" ? "/sub" : here + "/sub", "*.TXT"},
  };
  for (const auto& c : cases) {
    PatternParts parts = SplitPatternPath(c.pattern);
    EXPECT_EQ(parts.directory, c.directory) << c.pattern;
    EXPECT_EQ(parts.mask, c.mask) << c.pattern;
  }
}

TEST(FileDialogPaths, DialogPathJoinsTheNameAsTyped) {
  const std::vector<DirEntry> listed = {{"..", true}, {"odd\\name.c", false}, {" lead.c", false}};
  struct Case {
    std::string directory, name, path;
  } cases[] = {
      {"/icons", "smile", "/icons/smile"},
      {"/icons", "SMILE.C", "/icons/SMILE.C"},
      {"/", "smile.c", "/smile.c"},
      {"/icons", "sub/smile.c", "/icons/sub/smile.c"},
      {"/icons", "sub\\smile.c", "/icons/sub/smile.c"},
      {"/icons", "../smile.c", "/smile.c"},
      {"/icons", "/tmp/x.c", "/tmp/x.c"},
      {"/icons", "\\tmp\\x.c", "/tmp/x.c"},
      {"/icons", "odd\\name.c", "/icons/odd\\name.c"},  // a listed name is taken as it is
      {"/icons", "my icon.c", "/icons/my icon.c"},
      {"/icons", "", "/icons"},
      {"/icons", "  FROG  ", "/icons/FROG"},  // blanks around a typed name are no part of it
      {"/icons", "   ", "/icons"},
      {"/icons", " lead.c", "/icons/ lead.c"},  // unless it is listed so
  };
  for (const auto& c : cases) EXPECT_EQ(DialogPath(c.directory, c.name, listed), c.path) << c.name;
  EXPECT_EQ(ParentDirectory("/a/b"), "/a");
  EXPECT_EQ(ParentDirectory("/a"), "/");
  EXPECT_EQ(ParentDirectory("/"), "/");
}

TEST(FileDialogText, CutMiddle) {
  EXPECT_EQ(CutMiddle("abcdefghij", 10), "abcdefghij");
  EXPECT_EQ(CutMiddle("abcdefghijk", 10), "abcd...ijk");
  EXPECT_EQ(CutMiddle("abcdefghijk", 10).size(), 10u);
  EXPECT_EQ(CutMiddle("abcdef", 3), "abc");
}

// Where the parts of an open dialog stand (the centre of each), from its top-left corner: the
// dialog is 400 by 306, its list starts at (10, 42) with 13 rows of 14 pixels, the scroll bar
// runs from x 371 to 386 beside it, the name field and the buttons follow below.
constexpr int kListY1 = 42, kListRows = 13, kLinePx = 14, kCharPx = 8;
constexpr int kListY2 = kListY1 + kListRows * kLinePx + 5;
constexpr int kRowX = 14, kRowY = kListY1 + 3;
constexpr int kBarX1 = 400 - 29, kBarX2 = 400 - 14, kArrowPx = 16;
constexpr int kFieldX1 = 58, kFieldY1 = kListY2 + 7, kFieldX2 = 400 - 14;
constexpr int kFieldY2 = kFieldY1 + kLinePx + 3;
constexpr int kButtonY1 = kFieldY2 + 4 + kLinePx + 4, kButtonY2 = kButtonY1 + 23;

struct Point {
  int x = 0, y = 0;
};
enum class Part { Ok, Cancel, NameField, ScrollUp, ScrollDown };

Point PartPoint(FrameHandle dialog, Part part) {
  const Rect r = FrameRect(dialog);
  auto centre = [&r](int x1, int y1, int x2, int y2) {
    return Point{r.x1 + (x1 + x2) / 2, r.y1 + (y1 + y2) / 2};
  };
  switch (part) {
    case Part::Ok:
      return centre(100, kButtonY1, 170, kButtonY2);
    case Part::Cancel:
      return centre(230, kButtonY1, 300, kButtonY2);
    case Part::NameField:
      return centre(kFieldX1, kFieldY1, kFieldX2, kFieldY2);
    case Part::ScrollUp:
      return centre(kBarX1, kListY1, kBarX2, kListY1 + kArrowPx - 1);
    case Part::ScrollDown:
      return centre(kBarX1, kListY2 - kArrowPx + 1, kBarX2, kListY2);
  }
  return {};
}

Point RowPoint(FrameHandle dialog, int visible_row) {
  const Rect r = FrameRect(dialog);
  return Point{r.x1 + kRowX + 2 * kCharPx, r.y1 + kRowY + visible_row * kLinePx + kLinePx / 2};
}

int VisibleRows() {
  return kListRows;
}

// A temporary directory, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kav-dialog-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  void File(const std::string& name) const { std::ofstream(path_ + "/" + name) << "x"; }
  void Dir(const std::string& name) const { fs::create_directories(path_ + "/" + name); }

 private:
  std::string path_;
};

std::vector<std::string> Names(const Listing& listing) {
  std::vector<std::string> out;
  for (const auto& e : listing.entries) out.push_back(e.name + (e.is_directory ? "/" : ""));
  return out;
}

// A name that is only blanks, or has nothing before its extension, is refused in the dialog;
// a DOS name always has a name part.
TEST(FileDialogPaths, NameWithoutANamePartIsRefused) {
  TempDir dir;
  dir.File("x.c");
  dir.Dir("sub");
  dir.Dir(".hidden");
  const std::vector<DirEntry> listed = {{"..", true}, {"sub", true}, {"x.c", false}};
  struct Case {
    std::string name;
    TypedName::Kind kind;
  } cases[] = {
      {" . ", TypedName::Kind::Directory},     {".x", TypedName::Kind::NoName},
      {"sub/.C", TypedName::Kind::NoName},     {" . ", TypedName::Kind::Directory},
      {"  .c", TypedName::Kind::NoName},       {" frog ", TypedName::Kind::File},
      {"x.", TypedName::Kind::File},           {"x.c", TypedName::Kind::File},
      {".hidden", TypedName::Kind::Directory}, {"sub/", TypedName::Kind::Directory},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExamineName(dir.path(), c.name, listed).kind, c.kind) << "'" << c.name << "'";
  }
  EXPECT_EQ(ExamineName(dir.path(), " frog ", listed).path, dir.path() + "/frog");
}

TEST(FileDialogListing, DirectoriesFirstThenMatchingFilesSortedWithoutRegardToCase) {
  TempDir dir;
  for (const char* f : {"smile.c", "A.C", "b.c", "notes.txt", ".hidden.c", "icon.cc", "z.C"})
    dir.File(f);
  for (const char* d : {"sub", "Zdir", "adir", ".git"}) dir.Dir(d);
  Listing listing = ListDirectory(dir.path(), "*.C");
  EXPECT_EQ(listing.error, "");
  EXPECT_EQ(Names(listing), (std::vector<std::string>{"../", "adir/", "sub/", "Zdir/", "A.C", "b.c",
                                                      "smile.c", "z.C"}));
  EXPECT_EQ(Names(ListDirectory("/", "*.nothing")).front().substr(0, 2).find(".."),
            std::string::npos);  // no ".." at the root
}

// What "OK" does with a name, decided before anything is drawn: a mask or a directory changes
// the list, a name too long for the host or in a missing directory is refused, the rest is the
// answer.
TEST(FileDialogTypedName, EachKindOfName) {
  TempDir dir;
  dir.Dir("sub");
  dir.File("smile.c");
  using Kind = TypedName::Kind;
  const std::vector<DirEntry> listed = {{"..", true}, {"sub", true}, {"smile.c", false}};
  const std::string long_name(256, 'x');
  struct Case {
    std::string name;
    Kind kind;
    std::string detail;  // the directory listed, the directory missing, or the answer
  } cases[] = {
      {"*.TXT", Kind::Mask, dir.path()},
      {"sub\\*.C", Kind::Mask, dir.path() + "/sub"},
      {"sub", Kind::Directory, dir.path() + "/sub"},
      {"..", Kind::Directory, fs::path(dir.path()).parent_path().string()},
      {long_name + ".c", Kind::TooLong, ""},
      {"nowhere/smile.c", Kind::MissingDirectory, "nowhere"},
      {"nowhere\\", Kind::MissingDirectory, "nowhere/"},
      {"smile.c", Kind::File, dir.path() + "/smile.c"},
      {"new.c", Kind::File, dir.path() + "/new.c"},
      {"sub/new.c", Kind::File, dir.path() + "/sub/new.c"},
  };
  for (const auto& c : cases) {
    const TypedName typed = ExamineName(dir.path(), c.name, listed);
    EXPECT_EQ(typed.kind, c.kind) << c.name;
    if (c.kind == Kind::Mask || c.kind == Kind::Directory) {
      EXPECT_EQ(typed.directory, c.detail) << c.name;
    } else if (c.kind == Kind::MissingDirectory) {
      EXPECT_EQ(typed.missing, c.detail) << c.name;
    } else if (c.kind == Kind::File) {
      EXPECT_EQ(typed.path, c.detail) << c.name;
    }
  }
}

TEST(FileDialogListing, UnreadableOrVanishedDirectoryGivesTheReasonAndAWayUp) {
  TempDir dir;
  dir.File("plain");
  for (const std::string& path : {dir.path() + "/plain/under", dir.path() + "/gone"}) {
    Listing listing = ListDirectory(path, "*.C");
    EXPECT_NE(listing.error, "") << path;
    EXPECT_EQ(Names(listing), std::vector<std::string>{"../"}) << path;
  }
}

// ---- The dialog on the screen -----------------------------------------------------------------

int completions = 0;
std::string completed_path;

int CloseOnCompletion(FrameHandle dialog, AreaHandle) {
  ++completions;
  completed_path = GetDialogPath(dialog);
  CloseFrame(dialog);
  UnfreezeFrames();
  return 0;
}

int beneath_clicks = 0;
int CountBeneath(FrameHandle, AreaHandle) {
  ++beneath_clicks;
  return 0;
}

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    completions = 0;
    completed_path.clear();
    beneath_clicks = 0;
    dir.File("smile.c");
    dir.File("FROWN.C");
    dir.File("readme.txt");
    dir.Dir("sub");
    dir.File("sub/deep.c");
    int x = 10, y = 30, w = 80, h = 40;
    other = CreateFrame(x, y, w, h);
    DefineClickArea(other, 0, 0, 80, 40, 1, CountBeneath, Hover::Off);
    s.Settle();
  }

  FrameHandle Open(const std::string& pattern) {
    FileDialog(pattern, "Load Icon", CloseOnCompletion);
    s.Settle();
    return NewestFileDialog();
  }
  void ClickPart(FrameHandle d, Part part) {
    Point p = PartPoint(d, part);
    s.Click(p.x, p.y);
  }
  void ClickRow(FrameHandle d, int row) {
    Point p = RowPoint(d, row);
    s.Click(p.x, p.y);
  }
  void DoubleClickRow(FrameHandle d, int row) {
    Point p = RowPoint(d, row);
    s.DoubleClick(p.x, p.y);
  }
  bool Open() const { return NewestFileDialog() != nullptr; }

  TempDir dir;
  testing_support::Session s;
  FrameHandle other = nullptr;
};

// Rows: "..", "sub", "FROWN.C", "smile.c" (readme.txt does not match).
TEST_F(FileDialogTest, ClickOnAFilePutsItsNameAndOkCompletesWithThePath) {
  FrameHandle d = Open(dir.path() + "/*.C");
  ASSERT_NE(d, nullptr);
  s.KeepScreenshot("file_dialog");
  ClickRow(d, 3);
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/smile.c");
  EXPECT_EQ(completions, 0);
  ClickPart(d, Part::Ok);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(completed_path, dir.path() + "/smile.c");
  EXPECT_FALSE(Open());
}

TEST_F(FileDialogTest, BackslashPatternAndDoubleClickOnAFileConfirms) {
  FrameHandle d = Open(dir.path() + "\\*.C");
  DoubleClickRow(d, 2);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(completed_path, dir.path() + "/FROWN.C");
}

// A double click is timed by when the presses happened: two clicks 700 ms apart that wait for a
// busy program are two picks, and two 200 ms apart are a double click however late the second
// is taken.
TEST_F(FileDialogTest, DoubleClickIsTimedByThePressesNotByTheirHandling) {
  const struct {
    const char* what;
    uint32_t gap_ms;    // between the two presses, by their time stamps
    int handled_apart;  // ms between handling the first click and the second
    int completions;
  } cases[] = {
      {"two clicks handled together", 700, 0, 0},
      {"a double click handled late", 200, 600, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    completions = 0;
    FrameHandle d = Open(dir.path() + "/*.C");
    ASSERT_NE(d, nullptr);
    const Point p = RowPoint(d, 2);
    s.MoveTo(p.x, p.y);
    const uint32_t t0 = 1000000;
    auto click = [&](uint32_t at) {
      for (platform::InputKind kind :
           {platform::InputKind::ButtonDown, platform::InputKind::ButtonUp}) {
        platform::InputEvent e;
        e.kind = kind;
        e.x = p.x;
        e.y = p.y;
        e.time_ms = kind == platform::InputKind::ButtonDown ? at : at + 90;
        s.host().Queue(e);
      }
    };
    click(t0);
    if (c.handled_apart > 0) {
      s.Settle();
      s.Wait(c.handled_apart);
    }
    click(t0 + c.gap_ms);
    s.Settle();
    EXPECT_EQ(completions, c.completions);
    if (Open()) s.Key(platform::Key::Escape);
  }
}

TEST_F(FileDialogTest, DoubleClickMovesIntoASubdirectoryKeepingTheMaskAndDotDotGoesBack) {
  FrameHandle d = Open(dir.path() + "/*.C");
  DoubleClickRow(d, 1);
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/sub");
  ClickRow(d, 1);  // "deep.c"
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/sub/deep.c");
  s.KeepScreenshot("file_dialog_sub");
  DoubleClickRow(d, 0);                                 // ".."
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/deep.c");  // the name stays, the directory changes
  ClickRow(d, 3);
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/smile.c");
  EXPECT_EQ(completions, 0);
}

TEST_F(FileDialogTest, TypedNameWithEditingKeys) {
  FrameHandle d = Open(dir.path() + "/*.C");
  s.Type("smle");
  s.Key(Key::Left);
  s.Key(Key::Left);
  s.Type("i");
  s.Key(Key::End);
  s.Type(".c");
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/smile.c");
  s.Key(Key::Home);
  s.Key(Key::Delete);
  s.Key(Key::Right);
  s.Type("X");
  s.Key(Key::End);
  s.Key(Key::Backspace);
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/mXile.");
  // Neither a control character nor one the PC's code page lacks goes into the field; a letter
  // it has does, and goes again as one character.
  s.Type("\x01\xe6\x97\xa5");
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/mXile.");
  s.Type("\xc3\xa9");
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/mXile.\xc3\xa9");
  s.Key(Key::Backspace);
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/mXile.");
  s.Type("sub/new");
  s.Key(Key::Space);  // the window sends a space as a key
  s.Type("icon.c");
  s.KeepScreenshot("file_dialog_typed");
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/mXile.sub/new icon.c");
}

TEST_F(FileDialogTest, OkWithAnEmptyNameDoesNothing) {
  FrameHandle d = Open(dir.path() + "/*.C");
  ClickPart(d, Part::Ok);
  s.Key(Key::Enter);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(Open());
  EXPECT_EQ(GetDialogPath(d), dir.path());
}

TEST_F(FileDialogTest, KeyboardOnlyUse) {
  FrameHandle d = Open(dir.path() + "/*.C");
  s.Key(Key::Down);  // ".."
  s.Key(Key::Down);  // "sub"
  s.Key(Key::Enter);
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/sub");
  s.Key(Key::Down);
  s.Key(Key::Down);  // "deep.c"
  s.Key(Key::Enter);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(completed_path, dir.path() + "/sub/deep.c");
}

TEST_F(FileDialogTest, TypedDirectoryOrMaskChangesTheListInsteadOfCompleting) {
  FrameHandle d = Open(dir.path() + "/*.C");
  s.Type("sub");
  s.Key(Key::Enter);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/sub");
  s.Type("../*.TXT");
  s.Key(Key::Enter);
  EXPECT_EQ(completions, 0);
  ClickRow(d, 2);  // "..", "sub", "readme.txt"
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/readme.txt");
}

TEST_F(FileDialogTest, NameInAMissingDirectoryIsRefusedInsideTheDialog) {
  FrameHandle d = Open(dir.path() + "/*.C");
  s.Type("nowhere/x.c");
  ClickPart(d, Part::Ok);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(Open());
  s.KeepScreenshot("file_dialog_refused");
  for (int i = 0; i < 11; ++i) s.Key(Key::Backspace);
  s.Type(std::string(300, 'n'));
  ClickPart(d, Part::Ok);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(Open());
}

TEST_F(FileDialogTest, FreezesOtherFramesUntilOk) {
  FrameHandle d = Open(dir.path() + "/*.C");
  s.Click(20, 40);
  EXPECT_EQ(beneath_clicks, 0);
  ClickRow(d, 3);
  ClickPart(d, Part::Ok);
  ASSERT_EQ(completions, 1);
  s.Click(20, 40);
  EXPECT_EQ(beneath_clicks, 1);
}

TEST_F(FileDialogTest, CancelClosesUnfreezesAndCallsNothing) {
  FrameHandle d = Open(dir.path() + "/*.C");
  ClickRow(d, 3);
  ClickPart(d, Part::Cancel);
  EXPECT_FALSE(Open());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(GetDialogPath(d), "");  // a closed dialog answers nothing
  s.Click(20, 40);
  EXPECT_EQ(beneath_clicks, 1);
}

TEST_F(FileDialogTest, EscapeCancelsAndTheHookGoesWithTheFrame) {
  Open(dir.path() + "/*.C");
  s.Key(Key::Escape);
  EXPECT_FALSE(Open());
  s.Click(20, 40);
  EXPECT_EQ(beneath_clicks, 1);
  // Keys no longer reach a dialog: a second one opens and works normally.
  FrameHandle d = Open(dir.path() + "/*.C");
  s.Type("a.c");
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/a.c");
}

TEST_F(FileDialogTest, ClosingTheDialogRestoresTheScreen) {
  std::vector<uint8_t> before;
  for (int y = 0; y <= LastScreenY(); y += 3)
    for (int x = 0; x <= LastScreenX(); x += 3) before.push_back(s.Pixel(x, y));
  Open(dir.path() + "/*.C");
  s.Key(Key::Escape);
  std::vector<uint8_t> after;
  for (int y = 0; y <= LastScreenY(); y += 3)
    for (int x = 0; x <= LastScreenX(); x += 3) after.push_back(s.Pixel(x, y));
  EXPECT_EQ(before, after);
}

TEST_F(FileDialogTest, LongListScrollsByKeysAndScrollBar) {
  for (int i = 0; i < 40; ++i) dir.File("icon" + std::to_string(100 + i) + ".c");
  // Rows: "..", "sub", "FROWN.C", icon100.c ... icon139.c, smile.c: 44 entries.
  FrameHandle d = Open(dir.path() + "/*.C");
  s.Key(Key::PageDown);
  s.Key(Key::PageDown);
  s.Key(Key::PageDown);
  s.Key(Key::PageDown);  // past the end: the last entry
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/smile.c");
  s.KeepScreenshot("file_dialog_scrolled");
  ClickRow(d, VisibleRows() - 1);
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/smile.c");
  ClickPart(d, Part::ScrollUp);
  ClickRow(d, VisibleRows() - 1);
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/icon139.c");
  s.Key(Key::PageUp);
  s.Key(Key::PageUp);
  s.Key(Key::PageUp);
  s.Key(Key::PageUp);
  ClickRow(d, 2);  // back at the top
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/FROWN.C");
  ClickPart(d, Part::ScrollDown);
  ClickRow(d, 2);
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/icon100.c");
  // The thumb dragged from the top to the bottom of its trough shows the end of the list.
  Point up = PartPoint(d, Part::ScrollUp), down = PartPoint(d, Part::ScrollDown);
  s.Drag(up.x, up.y + 16, down.x, down.y - 8);
  ClickRow(d, VisibleRows() - 1);
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/smile.c");
}

TEST_F(FileDialogTest, MovedByARightDragAndStillWorkingWhereItStands) {
  FrameHandle d = Open(dir.path() + "/*.C");
  Rect before = FrameRect(d);
  s.Drag(before.x1 + 100, before.y1 + 8, before.x1 + 60, before.y1 + 28, 1);
  Rect after = FrameRect(d);
  EXPECT_EQ(after.x1, before.x1 - 40);
  EXPECT_EQ(after.y1, before.y1 + 20);
  ClickRow(d, 3);
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/smile.c");
  ClickPart(d, Part::Ok);
  EXPECT_EQ(completions, 1);
}

TEST_F(FileDialogTest, StrangeNamesAreShownSafelyAndAnsweredExactly) {
  const std::string odd = "we\x01ird \xc3\xa9.c";
  dir.File(odd);
  FrameHandle d = Open(dir.path() + "/*.c");
  // "..", "sub", "FROWN.C", "smile.c", then the odd one ('w' sorts after 's').
  ClickRow(d, 4);
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/" + odd);
  s.KeepScreenshot("file_dialog_odd");
}

// Text in the built-in font with its top-left at (x, y): glyph pixels in `colour`, the others
// not, in the glyphs' top `rows` lines (the field's cursor stands in the last two). `glyphs`
// holds one glyph code a character, as the screen shows it.
bool TextAt(const testing_support::Session& s, int x, int y, const std::string& glyphs, int colour,
            int rows = 14) {
  const BitmapFont& font = BuiltInFont14();
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const uint8_t* glyph = font.Glyph(static_cast<uint8_t>(glyphs[i]));
    for (int row = 0; row < rows; ++row)
      for (int bit = 0; bit < font.width_px; ++bit) {
        const bool ink = glyph[row] & (0x80 >> bit);
        if ((s.Pixel(x + static_cast<int>(i) * font.width_px + bit, y + row) == colour) != ink)
          return false;
      }
  }
  return true;
}

// UTF-8 names stand in the list and the field as their characters, cut and edited by
// characters, and are answered with their own bytes.
TEST_F(FileDialogTest, Utf8NamesShowTheirCharactersAndAnswerTheirBytes) {
  const std::string strasse =
      "STRA\xC3\x9F"
      "E.c";
  std::string umlauts;  // 62 characters, 122 bytes: longer than a row and than the field
  for (int i = 0; i < 60; ++i) umlauts += "\xC3\xA4";
  umlauts += ".c";
  dir.File(strasse);
  dir.File(umlauts);
  FrameHandle d = Open(dir.path() + "/*.C");
  s.KeepScreenshot("file_dialog_utf8");
  const Rect r = FrameRect(d);
  const int field_x = r.x1 + kFieldX1 + 4, field_y = r.y1 + kFieldY1 + 2;
  auto row_y = [&r](int row) { return r.y1 + kRowY + row * kLinePx; };
  auto field_shows = [&](const std::string& glyphs) {
    return TextAt(s, field_x, field_y, glyphs, 0, kLinePx - 2);
  };
  auto cursor_at = [&](int column) {
    return s.Pixel(field_x + column * kCharPx + 3, field_y + kLinePx - 1) == 0;
  };
  // Rows: "..", "sub", "FROWN.C", "smile.c", then the two (UTF-8 sorts after ASCII).
  EXPECT_TRUE(TextAt(s, r.x1 + kRowX, row_y(4),
                     "STRA\xE1"
                     "E.c",
                     0));
  const std::string umlauts_row = std::string(21, '\x84') + "..." + std::string(18, '\x84') + ".c";
  EXPECT_TRUE(TextAt(s, r.x1 + kRowX, row_y(5), umlauts_row, 0));  // 44 characters, cut
  EXPECT_EQ(CutMiddle(platform::DisplayName(umlauts), 44), umlauts_row);

  ClickRow(d, 4);
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/" + strasse);
  EXPECT_TRUE(
      field_shows("STRA\xE1"
                  "E.c"));
  EXPECT_TRUE(cursor_at(8));  // after the eighth character, not the ninth byte
  for (int i = 0; i < 3; ++i) s.Key(Key::Left);
  s.Key(Key::Backspace);  // the whole sharp s goes
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/STRAE.c");
  EXPECT_TRUE(field_shows("STRAE.c"));
  EXPECT_TRUE(cursor_at(4));
  s.Key(Key::Delete);
  s.Key(Key::Right);
  EXPECT_TRUE(cursor_at(5));

  // The field holds 40 characters; with the cursor at the end the last 39 stand before it.
  ClickRow(d, 5);
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/" + umlauts);
  EXPECT_TRUE(field_shows(std::string(37, '\x84') + ".c"));
  EXPECT_TRUE(cursor_at(39));
  s.Key(Key::Home);
  EXPECT_TRUE(field_shows(std::string(40, '\x84')));
  const Point field = PartPoint(d, Part::NameField);
  s.Click(field_x + 3 * kCharPx, field.y);  // between the third and the fourth character
  s.Key(Key::Delete);
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/" + umlauts.substr(2));
  s.KeepScreenshot("file_dialog_utf8_field");
  ClickPart(d, Part::Ok);
  EXPECT_EQ(completed_path, dir.path() + "/" + umlauts.substr(2));
}

TEST_F(FileDialogTest, VanishedDirectorySaysSoAndLetsTheUserGoUp) {
  FrameHandle d = Open(dir.path() + "/gone/*.C");
  ASSERT_NE(d, nullptr);
  s.KeepScreenshot("file_dialog_gone");
  DoubleClickRow(d, 0);
  EXPECT_EQ(GetDialogPath(d), dir.path());
  ClickRow(d, 3);
  EXPECT_EQ(GetDialogPath(d), dir.path() + "/smile.c");
}

TEST(FileDialogEga, FitsTheSmallerScreen) {
  TempDir dir;
  testing_support::Session s(platform::AdapterKind::Ega);
  FileDialog(dir.path() + "/*.C", "Save as", CloseOnCompletion);
  s.Settle();
  FrameHandle d = NewestFileDialog();
  ASSERT_NE(d, nullptr);
  Rect r = FrameRect(d);
  EXPECT_GE(r.x1, 0);
  EXPECT_GE(r.y1, 17);  // below the menu bar
  EXPECT_LE(r.x2, LastScreenX());
  EXPECT_LE(r.y2, LastScreenY());
  s.KeepScreenshot("file_dialog_ega");
}

}  // namespace
