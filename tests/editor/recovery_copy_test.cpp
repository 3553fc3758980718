// The recovery copy as a user meets it: kept current step by step and during a long stroke,
// the copies of ended kavs offered back at start in their order and answered, a living kav's
// copy left alone, the listing of --recover, and a recovery directory that cannot be written.
#include "editor/recovery_copy.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "editor/undo_history.h"
#include "icon/icon_source_file.h"
#include "platform/dos/owner_lock.h"
#include "tests/editor/kav_fixture.h"

namespace kav_test {
namespace {

namespace fs = std::filesystem;

// Each pair is column, then row, the order ClickCell takes too.
icon::Icon Dots(std::initializer_list<std::pair<int, int>> dots) {
  icon::Icon made;
  for (auto [column, row] : dots) icon::SetPixel(made, int16_t(column), int16_t(row));
  return made;
}

// Reads the file on disk, not the editor's memory. A function that returns a value cannot use
// ASSERT, so after a failed read the check is recorded and the icon is returned all the same.
icon::Icon InOwnCopy() {
  editor::RecoveryCopy copy;
  EXPECT_TRUE(editor::ReadRecoveryCopy(editor::OwnRecoveryCopyPath(), copy));
  return copy.icon;
}

// Milliseconds, moved only by the tests. The value outlives a test, so one that uses this clock
// sets its own start first.
int64_t FakeNow = 0;
int64_t FakeClock() {
  return FakeNow;
}

// Stands in for several kavs in one recovery directory. Plant leaves the files of another kav,
// StartWithOffers runs the step that offers them, and Recover, Discard and Later click the
// answers. Planted and Gone then tell what became of a copy. Plant before starting, or the step
// finds nothing to offer.
class RecoveryTest : public KavTest {
 public:
  void SetUp() override {
    KavTest::SetUp();
    // Plant writes straight into this directory, which kav has had no reason to make yet.
    ASSERT_TRUE(platform::MakePrivateDirectory(RecoveryDir().string()).ok);
    fs::copy_file(fs::path(KAV_FIXTURES_DIR) / "editor" / "SMILE.C", dir_ / "SMILE.C");
  }

  // A copy as another kav left it: NAME.C and NAME.LCK, the lock held while `living`.
  platform::OwnerLock Plant(const std::string& name, const std::string& for_file, int64_t at,
                            const icon::Icon& picture, bool living = false) {
    const fs::path stem = RecoveryDir() / name;
    WriteFile(stem.string() + ".C", editor::RecoveryCopyText(picture, for_file, at, "kav 1.04"));
    // The lock, not the file, tells a living kav from an ended one. Releasing it leaves NAME.LCK
    // on disk, as Planted expects.
    platform::LockAttempt lock = platform::CreateLockedFile(stem.string() + ".LCK");
    EXPECT_EQ(lock.answer, platform::LockAnswer::kTaken);
    if (!living) lock.lock.Release();
    // The caller owns the lock. A result that is not stored is destroyed at the end of the
    // statement, so a test that needs a living kav keeps it in a variable. The move is spelled out
    // because a member of a local is not moved implicitly on return.
    return std::move(lock.lock);
  }
  // Not the opposite of Gone: if just one of the two files is left, both answer false, so a copy
  // removed by half fails either check.
  bool Planted(const std::string& name) const {
    return fs::exists(RecoveryDir() / (name + ".C")) && fs::exists(RecoveryDir() / (name + ".LCK"));
  }
  bool Gone(const std::string& name) const {
    return !fs::exists(RecoveryDir() / (name + ".C")) &&
           !fs::exists(RecoveryDir() / (name + ".LCK"));
  }
  // The entry's step that offers the copies, then opens the command line's file.
  void StartWithOffers(const std::string& command_line_file = "") {
    StartKav();
    // Set before the step runs, because that step uses the name both to choose the first offer and
    // to open the file.
    editor::CommandLineFile = command_line_file;
    ASSERT_TRUE(editor::RunKavStep(editor::KavStep::OpenCommandLineFile));
    s().Settle();
  }
  // Only the text up to the word from is matched; what the box says after it is left open.
  bool OfferShown(const std::string& what) const { return ShowsText(what + " from ", 0); }
  // The three buttons stand in one row at height 130, and the clicks go to fixed screen positions.
  // A change to the box's layout has to be followed here.
  void Recover() { s().HumanClick(143, 130); }
  void Discard() { s().HumanClick(221, 130); }
  void Later() { s().HumanClick(291, 130); }
  // The full path, in the form a copy records for its file.
  std::string Smile() const { return (dir_ / "SMILE.C").string(); }
};

TEST_F(RecoveryTest, TheCopyFollowsEveryStepAndGoesWhenNothingIsUnsaved) {
  StartKav();
  EXPECT_TRUE(RecoveryFiles().empty()) << "nothing unsaved, nothing kept";
  Stroke(CellX(1), CellY(1), CellX(3), CellY(1));
  EXPECT_EQ(InOwnCopy(), Dots({{1, 1}, {2, 1}, {3, 1}}));
  ClickTool(1);  // shift down
  EXPECT_EQ(InOwnCopy(), Dots({{1, 2}, {2, 2}, {3, 2}}));
  s().Key(platform::Key::Char, 'z', false, true);
  EXPECT_EQ(InOwnCopy(), Dots({{1, 1}, {2, 1}, {3, 1}}));
  // Two steps were made, the stroke and the shift, so the second undo reaches the icon kav started
  // with.
  s().Key(platform::Key::Char, 'z', false, true);
  EXPECT_TRUE(RecoveryFiles().empty()) << "undone to the clear icon: nothing is unsaved";
  s().Key(platform::Key::Char, 'y', false, true);
  EXPECT_EQ(InOwnCopy(), Dots({{1, 1}, {2, 1}, {3, 1}}));

  // A load is saved work; what is drawn on it belongs to the file.
  ChooseFile('l');
  PromptDiscard();  // the work given up, once a loaded icon replaces it
  // Two files mean the copy and its lock. Removing them at Discard would lose the work if the
  // dialog were then cancelled.
  EXPECT_EQ(RecoveryFiles().size(), 2u) << "until then it is still unsaved";
  ConfirmDialog("SMILE");
  EXPECT_TRUE(RecoveryFiles().empty());
  ClickCell(0, 0);
  editor::RecoveryCopy copy;
  ASSERT_TRUE(editor::ReadRecoveryCopy(editor::OwnRecoveryCopyPath(), copy));
  // The load emptied the directory, so this copy was made by the click alone and must name the
  // loaded file.
  EXPECT_EQ(copy.for_file, Smile());
  EXPECT_EQ(copy.icon, editor::IconBitmap);
}

TEST_F(RecoveryTest, DuringAStrokeTheCopyIsAtMostASecondBehind) {
  FakeNow = 50'000;
  editor::SetRecoveryClock(FakeClock);
  StartKav();
  s().MoveTo(CellX(4), CellY(4));
  s().Press();
  EXPECT_EQ(InOwnCopy(), Dots({{4, 4}})) << "the stroke's first cell at once";
  FakeNow += 300;
  s().MoveTo(CellX(5), CellY(4));
  EXPECT_EQ(InOwnCopy(), Dots({{4, 4}})) << "not at every cell";
  // The first cell was written at 50,000. This brings the clock to 50,999, one millisecond short
  // of the second, so the copy must still be the old one. The next step reaches 51,000 and the
  // write is due.
  FakeNow += 699;
  s().Settle();
  EXPECT_EQ(InOwnCopy(), Dots({{4, 4}}));
  FakeNow += 1;
  s().Settle();  // the pass the loop runs when the wait it was given is over
  EXPECT_EQ(InOwnCopy(), Dots({{4, 4}, {5, 4}}));
  FakeNow += 10;
  // Only 10 ms have passed since the last write. The release must write without waiting for the
  // second to run out.
  s().MoveTo(CellX(6), CellY(4));
  s().Release();
  EXPECT_EQ(InOwnCopy(), Dots({{4, 4}, {5, 4}, {6, 4}})) << "the stroke's end at once";
}

TEST_F(RecoveryTest, CopiesComeOneAtATimeTheFilesFirstThenTheNewestAndNeverALivingKavs) {
  Plant("KOLD", "/icons/OLD.C", 100, Dots({{0, 0}}));
  Plant("KNEW", "/icons/NEW.C", 300, Dots({{1, 1}}));
  // The oldest of the copies, at 50, yet offered first because it belongs to the command line's
  // file. The rest follow by time: NEW at 300, then OLD at 100.
  Plant("KSMILE", Smile(), 50, Dots({{2, 2}}));
  // At 400 it is newer than NEW.C, so only its held lock keeps it out of the offers.
  platform::OwnerLock living = Plant("KLIVE", "/icons/LIVE.C", 400, Dots({{3, 3}}), true);
  WriteFile(RecoveryDir() / "KPLAIN.C", ReadFile(dir_ / "SMILE.C"));  // an icon, but no copy
  // Giving a file to another user takes root, so this part runs only then. At 500 the foreign copy
  // would come ahead of NEW.C if its owner were ignored.
  if (::geteuid() == 0) {
    Plant("KTHEIRS", "/icons/THEIRS.C", 500, Dots({{4, 4}}));
    ASSERT_EQ(::chown((RecoveryDir() / "KTHEIRS.C").c_str(), 65534, 65534), 0);
  }
  // Small letters and no extension: the name has to be resolved to the full path of SMILE.C before
  // it can match the copy.
  StartWithOffers("smile");
  ASSERT_TRUE(OfferShown("Unsaved work on SMILE.C"));
  s().KeepScreenshot("recovery_offer");
  Later();
  ASSERT_TRUE(OfferShown("Unsaved work on NEW.C"));
  Discard();
  ASSERT_TRUE(OfferShown("Unsaved work on OLD.C"));
  Later();
  EXPECT_FALSE(ShowsText(" from ", 0)) << "no more offers";
  // Nothing came back, so the command line's file opened.
  EXPECT_EQ(editor::AbsoluteFilePath(editor::CurrentFilePath), Smile());
  EXPECT_TRUE(Gone("KNEW"));
  EXPECT_TRUE(Planted("KOLD"));
  EXPECT_TRUE(Planted("KSMILE"));
  EXPECT_TRUE(Planted("KLIVE"));
  EXPECT_TRUE(fs::exists(RecoveryDir() / "KPLAIN.C"));
  // What waits for later is let go at once, for the next kav to offer.
  for (const char* name : {"KOLD.LCK", "KSMILE.LCK"})
    EXPECT_EQ(platform::TryLockFile((RecoveryDir() / name).string()).answer,
              platform::LockAnswer::kTaken)
        << name;
}

// One answer and its outcome. The flags are separate because a copy goes in two ways: discarded,
// or taken over by this kav. Only Later leaves it in place.
struct Answer {
  const char* name;
  void (RecoveryTest::*click)();
  bool recovered;
  bool copy_stays;
};

class RecoveryAnswerTest : public RecoveryTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(RecoveryAnswerTest, TheAnswerDecidesWhatBecomesOfTheCopy) {
  const Answer& answer = GetParam();
  const icon::Icon drawn = Dots({{7, 7}, {8, 20}});
  Plant("KWORK", Smile(), 200, drawn);
  // Older and for no file, so it comes second, and shows whether the offers go on after the first
  // answer.
  Plant("KOTHER", "", 100, Dots({{1, 1}}));
  StartWithOffers("smile");
  ASSERT_TRUE(OfferShown("Unsaved work on SMILE.C"));
  (this->*answer.click)();
  // Checked before anything else is clicked, so the result belongs to this answer alone.
  EXPECT_TRUE(answer.copy_stays ? Planted("KWORK") : Gone("KWORK"));
  if (!answer.recovered) {
    ASSERT_TRUE(OfferShown("Unsaved unnamed icon")) << "the next copy";
    Later();
    // A recovery would have been a step of its own. A count of 1 leaves room for the load and
    // nothing more.
    EXPECT_EQ(editor::UndoStepCount(), 1) << "the command line's file loaded";
    EXPECT_NE(editor::IconBitmap, drawn);
    return;
  }
  // The work is back as unsaved work for its file, and this kav keeps it now.
  EXPECT_EQ(editor::IconBitmap, drawn);
  EXPECT_EQ(editor::CurrentFilePath, Smile());
  EXPECT_EQ(editor::ModifiedFlag, 1);
  EXPECT_EQ(s().host().title(), "KAV - SMILE.C *");
  EXPECT_TRUE(NameShown("SMILE"));
  EXPECT_TRUE(ScreenShowsIcon());
  // The planted copy is gone, but the drawing is on disk again under this kav's own name, so a
  // crash now would not lose it.
  EXPECT_EQ(InOwnCopy(), drawn);
  EXPECT_FALSE(OfferShown("Unsaved unnamed icon")) << "the others wait for the next start";
  EXPECT_TRUE(Planted("KOTHER"));
  s().Key(platform::Key::Char, 'z', false, true);
  EXPECT_EQ(editor::IconBitmap, icon::Icon{}) << "one undo step brings back the clear icon";
}

const Answer kAnswers[] = {
    {"Recover", &RecoveryTest::Recover, true, false},
    {"Discard", &RecoveryTest::Discard, false, false},
    {"Later", &RecoveryTest::Later, false, true},
};

INSTANTIATE_TEST_SUITE_P(Offer, RecoveryAnswerTest, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<Answer>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(RecoveryTest, AFileAnotherLivingKavHoldsUnsavedWorkForIsSaidToBeOpenThere) {
  platform::OwnerLock living = Plant("KLIVE", Smile(), 100, Dots({{5, 5}}), true);
  StartWithOffers();
  EXPECT_FALSE(ShowsText(" from ", 0)) << "a living kav's copy is not offered";
  ChooseFile('l');
  ConfirmDialog("SMILE");
  // The box warns and does not refuse: SMILE.C is the current file behind it.
  EXPECT_TRUE(ShowsText("SMILE.C is open in another kav", 0));
  EXPECT_EQ(editor::CurrentFilePath, Smile()) << "the load went on";
  s().Key(platform::Key::Enter);  // the box's OK
  EXPECT_FALSE(ShowsText("SMILE.C is open in another kav", 0));
  // Once that kav has ended, its copy is no longer "open".
  living.Release();
  // Nothing is unsaved, so the dialog opens without a prompt. The only difference from the first
  // load is the released lock.
  ChooseFile('l');
  ConfirmDialog("SMILE");
  EXPECT_FALSE(ShowsText("is open in another kav", 0));
  // Loading the file does not use up the ended kav's copy; it stays to be offered at a later
  // start.
  EXPECT_TRUE(Planted("KLIVE"));
}

TEST_F(RecoveryTest, RecoverListsTheCopiesNewestFirst) {
  char kav[] = "kav", recover[] = "--recover", other[] = "SMILE";
  char* without[] = {kav, other};
  std::ostringstream out;
  // False means the arguments did not ask for the list. An empty directory still counts as
  // answered, with a line that says so.
  EXPECT_FALSE(editor::AnswerRecoverList(2, without, out));
  char* asked[] = {kav, recover};
  EXPECT_TRUE(editor::AnswerRecoverList(2, asked, out));
  EXPECT_EQ(out.str(), "No recovery copies in " + RecoveryDir().string() + "\n");

  Plant("KOLD", "", 100, Dots({{0, 0}}));
  // Planted last but expected on the first line, since the order goes by the saved time. A living
  // kav's copy is listed here though it would not be offered.
  platform::OwnerLock living = Plant("KNEW", "/icons/NEW.C", 900'000'000, Dots({{1, 1}}), true);
  std::ostringstream listed;
  EXPECT_TRUE(editor::AnswerRecoverList(2, asked, listed));
  std::istringstream lines(listed.str());
  std::string first, second, more;
  std::getline(lines, first);
  std::getline(lines, second);
  // A third read that fails shows there are exactly two lines, one for each copy.
  EXPECT_FALSE(std::getline(lines, more));
  EXPECT_NE(
      first.find("kept by a running kav  /icons/NEW.C  " + (RecoveryDir() / "KNEW.C").string()),
      std::string::npos)
      << first;
  EXPECT_NE(second.find("offered at the next start  (unnamed)  "), std::string::npos) << second;
}

TEST_F(RecoveryTest, ACopyThatCannotBeWrittenIsSaidOnceAndTheEditorGoesOn) {
  // The recovery directory would have to stand below a regular file.
  WriteFile(state_dir_ / "blocked", "");
  ::setenv("XDG_STATE_HOME", (state_dir_ / "blocked").c_str(), 1);
  // Done after the variable is changed, so the start below works with the blocked path. A regular
  // file in the path stops root as well, which a directory without write permission would not.
  editor::ResetEditorState();
  StartKav();
  ::testing::internal::CaptureStderr();
  ClickCell(2, 2);
  EXPECT_TRUE(CriticalErrorShown());
  s().Key(platform::Key::Enter);
  // This click and the tool after it change the icon again. Neither may bring the box back.
  ClickCell(3, 3);
  ClickTool(6);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(CriticalErrorShown()) << "said once";
  // First and last match at the same place means the message occurs at most once. Both would also
  // be equal if it were missing, which the next check rules out.
  EXPECT_EQ(said.find("no recovery copy can be kept"), said.rfind("no recovery copy can be kept"))
      << said;
  EXPECT_NE(said.find("no recovery copy can be kept in " + (state_dir_ / "blocked").string()),
            std::string::npos)
      << said;
  // Nothing else is lost: the work saves as ever.
  ChooseFile('v');
  ConfirmDialog("KEPT");
  EXPECT_EQ(editor::ModifiedFlag, 0);
  EXPECT_TRUE(fs::exists(dir_ / "KEPT.C"));
}

TEST_F(RecoveryTest, WithoutAHomeNoCopyIsKeptAndThatIsSaid) {
  ::unsetenv("XDG_STATE_HOME");
  const char* had_home = std::getenv("HOME");
  // Copied now, because changing the environment may invalidate the pointer getenv gave. After
  // that the pointer serves only to tell whether HOME was set at all.
  const std::string home = had_home ? had_home : "";
  ::setenv("HOME", "not/absolute", 1);
  editor::ResetEditorState();
  ::testing::internal::CaptureStderr();
  StartWithOffers();
  ClickCell(2, 2);
  s().Interrupt();
  const std::string said = ::testing::internal::GetCapturedStderr();
  // Restored ahead of the checks, so that the tests run later in this process find HOME as it was.
  if (had_home)
    ::setenv("HOME", home.c_str(), 1);
  else
    ::unsetenv("HOME");
  EXPECT_NE(said.find("no home directory"), std::string::npos) << said;
  EXPECT_TRUE(s().ended());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
      << "SMILE.C alone: never the current directory instead";
}

// The copy is an ordinary icon file whatever the path it names; the path comes back as it was.
TEST(RecoveryCopyTextTest, APathOfAnyBytesComesBackAndTheIconFileStaysOrdinary) {
  const icon::Icon picture = Dots({{0, 0}, {15, 31}, {7, 16}});
  // The paths cover the empty one, one with a comment end, a line break and a percent sequence of
  // its own, and one with bytes outside ASCII and control characters.
  for (const std::string& path :
       {std::string("/home/me/icons/SMILE.C"), std::string(""), std::string("/odd/*/ end\n%41.C"),
        std::string("/caf\xc3\xa9/\x01\x7f.C")}) {
    const std::string text = editor::RecoveryCopyText(picture, path, 1'798'979'008'123, "kav 1.04");
    std::istringstream in(text);
    icon::Icon read;
    ASSERT_TRUE(icon::ReadIconSource(in, read)) << path;
    EXPECT_EQ(read, picture);
    // The first comment end after the heading must be the one four characters from the end of the
    // text. A path whose own comment end was written as it stands would be found earlier.
    EXPECT_EQ(text.find("*/", text.find("Recovery copy")), text.size() - 4) << "one comment";
    char name[] = "/tmp/kav-copy-XXXXXX";
    // Only the unique name is wanted. The file is made and closed, then written again by name.
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    WriteFile(name, text);
    editor::RecoveryCopy copy;
    EXPECT_TRUE(editor::ReadRecoveryCopy(name, copy));
    EXPECT_EQ(copy.for_file, path);
    EXPECT_EQ(copy.saved_at_ms, 1'798'979'008'123);
    EXPECT_EQ(copy.icon, picture);
    ::unlink(name);
  }
}

}  // namespace
}  // namespace kav_test
