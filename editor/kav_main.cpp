// KAV's run: the title screen, the desktop settings, the toolkit's start, the critical-error
// handler, the main screen and the event loop, one step at a time so the tests can stop
// before the loop.
#include <cctype>
#include <iostream>
#include <string_view>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/recovery_copy.h"
#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_path.h"
#include "platform/pc/machine.h"
#include "platform/pc/palette.h"

namespace editor {
namespace {

// Reads the command line and drives the editor's run from title screen to event loop. Separate
// passes go over the arguments: one answers --help and --version, one refuses a faulty line, and
// TakeCommandLineFile stores the name in CommandLineFile. KavMain then takes the KavStep values in
// order. The OpenCommandLineFile step has to follow SetUpMainScreen, which sets the
// StartUpDirectory that relative paths are joined to.
constexpr std::string_view kHelp =
    "Usage: kav [/NOMOUSE] [FILE]\n"
    "KAV, the Ostrell icon editor: draws 16x32 monochrome icons for text-mode programs\n"
    "and saves them as C source files (NAME.C) that glyphin loads into a console font.\n"
    "\n"
    "  FILE       open this icon file at start, as Load does (smile opens SMILE.C)\n"
    "  /NOMOUSE   no mouse: the arrow keys move the pointer, Space or Enter is the left button\n"
    "  --recover  list the recovery copies of unsaved work and end\n"
    "  --help     show this help and end\n"
    "  --version  show the version and end\n"
    "  --         what follows is a FILE, even when it starts with -\n"
    "\n"
    "KAV_VIDEO=ega gives an EGA screen (640x350) instead of VGA (640x480); cga or mcga\n"
    "640x200 and hercules 720x348 in two colours.\n"
    "KAV_HOST=x11 or sdl picks the window host (x11 where an X display answers).\n"
    "The panel places are kept in KAV.CFG in the current directory. Unsaved work is kept\n"
    "in ~/.local/state/kav/recovery and offered back at the next start. See kav(1).\n";

constexpr std::string_view kVersion =
    "kav 1.04\n"
    "Copyright (C) the KAV authors.\n"
    "Free software under the MIT licence: use, copy, change and pass it on; no warranty.\n";

// As Load does it, boxes included; the event loop then answers them.
void OpenCommandLineFileUnlessRecovered() {
  if (CommandLineFile.empty() || RecoveredAtStart()) return;
  // Only the name handed to LoadIconFile is upper-cased; CommandLineFile keeps the typed spelling,
  // and OpenDialogsBesideCommandLineFile takes the directory from that.
  LoadIconFile(platform::UpperCaseFileName(CommandLineFile));
  OpenDialogsBesideCommandLineFile();
}

}  // namespace

// Carries out one step and tells whether the run may go on. Only ShowTitleScreen can give false,
// when it ends with anything but KeyWaiting; RunEventLoop leaves the switch and reaches the last
// return.
bool RunKavStep(KavStep step) {
  switch (step) {
    case KavStep::ShowTitleScreen:
      return ShowTitleScreen() == TitleEnd::KeyWaiting;
    case KavStep::WriteDesktopSettings: {
      toolkit::DesktopSettings settings;
      settings.colour = platform::colours::kCyan;
      settings.pattern_on = 1;
      settings.pattern = {0x77, 0x88, 0x88, 0x88, 0x77, 0x88, 0x88, 0x88};
      toolkit::SetDesktopSettings(settings);
      return true;
    }
    case KavStep::StartToolkit:
      toolkit::StartToolkit();
      return true;
    case KavStep::InstallCriticalErrorHandler:
      toolkit::InstallCriticalErrorHandler();
      return true;
    case KavStep::SetUpMainScreen:
      SetUpMainScreen();
      return true;
    case KavStep::OpenCommandLineFile:
      // The copies that ended kavs left come first, one box at a time; then the file, unless
      // its work (or another's) came back.
      OfferRecoveryCopies(OpenCommandLineFileUnlessRecovered);
      return true;
    case KavStep::RunEventLoop:
      toolkit::RunEventLoop();
  }
  return true;
}

int KavMain() {
  ShowApplicationIcon();
  for (KavStep step :
       {KavStep::ShowTitleScreen, KavStep::WriteDesktopSettings, KavStep::StartToolkit,
        KavStep::InstallCriticalErrorHandler, KavStep::SetUpMainScreen,
        KavStep::OpenCommandLineFile, KavStep::RunEventLoop}) {
    if (!RunKavStep(step)) {
      // Ctrl-Break on the title screen: nothing to keep, the run ends as Ctrl-Break does.
      platform::LeaveSayingBye(platform::CurrentMachine(), std::cout);
      return 0;
    }
  }
  return 0;
}

// Answers the first of the two options it meets, so "--version --help" prints the version. True
// means the text is written and flushed, and main then ends before a window is opened.
bool AnswerHelpOrVersion(int argc, char** argv, std::ostream& out) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i] ? argv[i] : "";
    if (argument == "--help" || argument == "--version") {
      out << (argument == "--help" ? kHelp : kVersion) << std::flush;
      return true;
    }
  }
  return false;
}

namespace {

// Holds for an empty argument as well as for one of spaces only; a tab makes it not blank.
bool Blank(const std::string& argument) {
  return argument.find_first_not_of(' ') == std::string::npos;
}

// The toolkit takes an argument holding /NOMOUSE in any letter case as its option.
bool HoldsNoMouse(std::string argument) {
  // toupper accepts only unsigned char values and EOF, so a negative char has to be converted
  // first.
  for (char& c : argument) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return argument.find("/NOMOUSE") != std::string::npos;
}

}  // namespace

// Stops at the first fault, writes it to err and returns false. With "kav a b", a becomes the
// file, so b is refused; "kav -- -x" passes, because the dash is tested only until "--" is met.
// The name is not stored here: TakeCommandLineFile finds it again.
bool CheckCommandLine(int argc, char** argv, std::ostream& err) {
  bool options_ended = false;
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i] ? argv[i] : "";
    if (!options_ended && argument == "--") {
      options_ended = true;
      continue;
    }
    if (Blank(argument) || HoldsNoMouse(argument)) continue;
    std::string fault;
    if (!options_ended && argument[0] == '-')
      fault = "unknown option '" + argument + "'";
    else if (!file.empty())
      fault = "one file at a time: '" + file + "' and '" + argument + "' were named";
    else
      file = argument;
    if (!fault.empty()) {
      err << "kav: " << fault << "\nTry 'kav --help'.\n" << std::flush;
      return false;
    }
  }
  return true;
}

// Keeps the first argument that is neither blank nor the first "--". Unknown options are not
// tested for, so CheckCommandLine must have accepted the line before, or -x would become the file
// name.
void TakeCommandLineFile(int argc, char** argv) {
  CommandLineFile.clear();
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i] ? argv[i] : "";
    if (!options_ended && argument == "--") {
      options_ended = true;
      continue;
    }
    if (Blank(argument)) continue;
    CommandLineFile = argument;
    return;
  }
}

void OpenDialogsBesideCommandLineFile() {
  const std::string directory = platform::SplitDosPath(CommandLineFile).directory;
  if (directory.empty()) return;
  // A directory that begins with a separator is used as it stands; a relative one, as in
  // ICONS\SMILE, is joined to StartUpDirectory.
  const std::string full = platform::IsDosSeparator(directory.front())
                               ? directory
                               : platform::PathInDirectory(StartUpDirectory, directory);
  // A path that is no directory leaves FileDialogDirectory as it was.
  if (platform::IsDirectory(full)) FileDialogDirectory = full;
}

}  // namespace editor
