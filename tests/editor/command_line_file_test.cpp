// kav FILE: the icon file named on the command line opens at start as Load opens it, by the
// same name rule and with the same boxes when it is missing or holds no icon.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "pictures/png_format.h"
#include "tests/editor/file_flow.h"
#include "toolkit/toolkit.h"

namespace kav_test {
namespace {

class KavCommandLineFileTest : public KavTest {
 public:
  void SetUp() override {
    KavTest::SetUp();
    fs::copy_file(fs::path(KAV_FIXTURES_DIR) / "editor" / "SMILE.C", dir_ / "SMILE.C");
    fs::copy_file(fs::path(KAV_FIXTURES_DIR) / "editor" / "NOTICON.C", dir_ / "NOTICON.C");
  }
  // kav with these arguments after the program name, up to the event loop.
  void StartKavWith(std::vector<std::string> arguments) {
    std::vector<char*> argv = {program_.data()};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    editor::TakeCommandLineFile(static_cast<int>(argv.size()), argv.data());
    StartKav();
    ASSERT_TRUE(editor::RunKavStep(editor::KavStep::OpenCommandLineFile));
    s().Settle();
  }

 private:
  std::string program_ = "kav";
};

TEST_F(KavCommandLineFileTest, OpensTheNamedFileByTheNameRule) {
  for (const char* given : {"SMILE.C", "smile", "smile.bak"}) {
    SCOPED_TRACE(given);
    editor::ResetEditorState();
    StartKavWith({given});
    EXPECT_EQ(Current(), FromRows(kSmile));
    EXPECT_TRUE(ScreenShowsIcon());
    EXPECT_TRUE(NameShown("SMILE"));
    EXPECT_EQ(editor::CurrentFilePath, "SMILE.C");
    EXPECT_EQ(editor::ModifiedFlag, 0);
    // It is the current file: Save writes there without a dialog.
    ClickCell(0, 0);
    ChooseFile('s');
    EXPECT_EQ(DialogTitle(), "");
    Bitmap on_disk;
    ASSERT_TRUE(ReadIconFile(dir_ / "SMILE.C", on_disk));
    EXPECT_EQ(on_disk, Current());
    fs::copy_file(fs::path(KAV_FIXTURES_DIR) / "editor" / "SMILE.C", dir_ / "SMILE.C",
                  fs::copy_options::overwrite_existing);
  }
}

// kav drawn.png: as Load takes a picture, unsaved work with no current file, or its box.
TEST_F(KavCommandLineFileTest, APictureOpensAsUnsavedWork) {
  const Bitmap dot = WithPixels({{5, 9}});
  WriteFile(dir_ / "drawn.png", pictures::EncodeBilevelPng(pictures::ScaledIcon(dot, 1)));
  StartKavWith({"drawn.png"});
  EXPECT_EQ(Current(), dot);
  EXPECT_TRUE(ScreenShowsIcon());
  EXPECT_EQ(editor::CurrentFilePath, "");
  EXPECT_EQ(editor::ModifiedFlag, 1);
  EXPECT_EQ(s().host().title(), "KAV *");

  editor::ResetEditorState();
  std::filesystem::remove_all(RecoveryDir());  // the first run's unsaved dot, offered otherwise
  WriteFile(dir_ / "wide.png", pictures::EncodeBilevelPng(pictures::ScaledIcon(dot, 2)));
  StartKavWith({"wide.png"});
  EXPECT_TRUE(ShowsText("The picture is 32x64 pixels; an icon is 16x32", 0));
  EXPECT_EQ(Current(), Bitmap{});
  EXPECT_EQ(editor::ModifiedFlag, 0);
}

TEST_F(KavCommandLineFileTest, AFileWithoutAnIconGivesLoadsBox) {
  StartKavWith({"NOTICON"});
  EXPECT_TRUE(ShowsText("This is not an icon file", 0));
  EXPECT_EQ(Current(), Bitmap{});
  EXPECT_TRUE(NameShown(""));
  EXPECT_EQ(editor::CurrentFilePath, "");
  s().Click(285, 135);  // its OK
  EXPECT_FALSE(ShowsText("This is not an icon file", 0));
}

TEST_F(KavCommandLineFileTest, AMissingFileGivesTheCriticalErrorBoxAndAFreshStart) {
  StartKavWith({"missing"});
  EXPECT_TRUE(CriticalErrorShown());
  EXPECT_TRUE(ShowsText("MISSING.C", 0));
  s().Key(platform::Key::Enter);
  EXPECT_FALSE(CriticalErrorShown());
  EXPECT_EQ(Current(), Bitmap{});
  EXPECT_EQ(editor::CurrentFilePath, "");
  EXPECT_EQ(editor::ModifiedFlag, 0);
  EXPECT_TRUE(ScreenShowsIcon());
}

TEST_F(KavCommandLineFileTest, TheFileIsTheFirstArgumentTheToolkitLeaves) {
  StartKav();  // the toolkit that takes its options from the command line
  const struct {
    std::vector<std::string> arguments;
    std::string file;
  } cases[] = {
      {{}, ""},
      {{"/nomouse"}, ""},
      {{"/NOMOUSE", "SMILE"}, "SMILE"},
      {{"SMILE", "/NoMouse"}, "SMILE"},
      {{" icons/x"}, " icons/x"},
      {{"--", "-odd"}, "-odd"},
      {{"/nomouse", "--", "--"}, "--"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    std::string program = "kav";
    std::vector<char*> argv = {program.data()};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    toolkit::SetCommandLine(static_cast<int>(argv.size()), argv.data());
    editor::TakeCommandLineFile(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(editor::CommandLineFile, c.file) << c.arguments.size();
  }
}

// Options kav does not know and a second file are said before any window, in one line and a
// pointer to --help; whatever kav takes goes through.
TEST(KavCommandLine, FaultsAreSaidBeforeAnyWindow) {
  const struct {
    std::vector<std::string> arguments;
    std::string said;  // "" when the command line is fine
  } cases[] = {
      {{}, ""},
      {{"SMILE"}, ""},
      {{"/NOMOUSE", "icons/SMILE.C"}, ""},
      {{"smile", "/nomouse"}, ""},
      {{" ", "smile", ""}, ""},
      {{"--", "-odd.c"}, ""},
      {{"--bogus"}, "kav: unknown option '--bogus'\n"},
      {{"-h"}, "kav: unknown option '-h'\n"},
      {{"-"}, "kav: unknown option '-'\n"},
      {{"smile", "--HELP"}, "kav: unknown option '--HELP'\n"},
      {{"a", "b", "c"}, "kav: one file at a time: 'a' and 'b' were named\n"},
      {{"--", "a", "-b"}, "kav: one file at a time: 'a' and '-b' were named\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    std::string program = "kav";
    std::vector<char*> argv = {program.data()};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    std::ostringstream err;
    const bool fine = editor::CheckCommandLine(static_cast<int>(argv.size()), argv.data(), err);
    SCOPED_TRACE(c.said);
    EXPECT_EQ(fine, c.said.empty());
    EXPECT_EQ(err.str(), c.said.empty() ? "" : c.said + "Try 'kav --help'.\n");
  }
}

// kav icons/SMILE: the icon opens, and Load and Save as then open in icons/, where it lies.
TEST_F(KavCommandLineFileTest, TheDialogsOpenWhereTheFileWasNamed) {
  fs::create_directory(dir_ / "icons");
  fs::copy_file(dir_ / "SMILE.C", dir_ / "icons" / "SMILE.C");
  fs::copy_file(dir_ / "NOTICON.C", dir_ / "icons" / "ONLYHERE.C");
  StartKavWith({"icons/smile"});
  EXPECT_EQ(Current(), FromRows(kSmile));
  ChooseFile('v');
  ConfirmDialog("COPY");
  EXPECT_TRUE(fs::exists(dir_ / "icons" / "COPY.C"));
  EXPECT_FALSE(fs::exists(dir_ / "COPY.C"));
  ChooseFile('l');
  ConfirmDialog("ONLYHERE");
  EXPECT_TRUE(ShowsText("This is not an icon file", 0)) << "icons/ONLYHERE.C was opened";
}

TEST_F(KavCommandLineFileTest, AFileInTheStartUpDirectoryKeepsTheDialogsThere) {
  fs::create_directory(dir_ / "icons");
  for (const char* given : {"SMILE", "missing/SMILE"}) {
    SCOPED_TRACE(given);
    editor::ResetEditorState();
    StartKavWith({given});
    s().Key(platform::Key::Escape);  // the critical-error box of the missing directory
    EXPECT_EQ(editor::DialogPath(), (dir_ / "*.C").string());
  }
}

}  // namespace
}  // namespace kav_test
