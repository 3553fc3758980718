// KAV's run: the title screen, the desktop settings, the toolkit's start, the critical-error
// handler, the main screen and the event loop, one step at a time so the tests can stop
// before the loop.
#include <iostream>

#include "editor/editor.h"
#include "platform/machine.h"
#include "platform/palette.h"

namespace editor {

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
    case KavStep::RunEventLoop:
      toolkit::RunEventLoop();
  }
  return true;
}

int KavMain() {
  for (KavStep step :
       {KavStep::ShowTitleScreen, KavStep::WriteDesktopSettings, KavStep::StartToolkit,
        KavStep::InstallCriticalErrorHandler, KavStep::SetUpMainScreen, KavStep::RunEventLoop}) {
    if (!RunKavStep(step)) {
      // Ctrl-Break on the title screen: nothing to keep, the run ends as Ctrl-Break does.
      platform::Machine& machine = platform::CurrentMachine();
      machine.adapter().SetMode(platform::VideoMode::Text);
      machine.Present();
      machine.host().Quit();
      std::cout << "BYE...\n" << std::flush;
      return 0;
    }
  }
  return 0;
}

}  // namespace editor
