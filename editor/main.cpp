// kav: the icon editor's entry on the host: the SDL window machine, the toolkit, then KAV's run.
#include <iostream>

#include "editor/editor.h"
#include "editor/recovery_copy.h"
#include "platform/dos/write_signals.h"
#include "platform/hosts/window_host.h"
#include "platform/pc/video_adapter.h"
#include "toolkit/session.h"

// Settles everything that needs no window first (help, version, the recovery list, a refused
// command line), then opens the machine, starts the toolkit and hands over to KavMain.
int main(int argc, char** argv) {
  platform::PrepareWriteSignals(platform::BrokenPipe::kIgnored);
  if (editor::AnswerHelpOrVersion(argc, argv, std::cout)) return 0;
  if (editor::AnswerRecoverList(argc, argv, std::cout)) return 0;
  if (!editor::CheckCommandLine(argc, argv, std::cerr)) return 1;
  std::unique_ptr<platform::Machine> machine =
      platform::OpenWindowMachine(platform::VideoAdapter::KindFromEnvironment(), "KAV");
  // Without a machine the run ends with 1, before the toolkit is made.
  if (!machine) return 1;
  toolkit::NewToolkit(toolkit::ExitBehaviour::EndProcess, std::cout);
  toolkit::SetCommandLine(argc, argv);
  editor::TakeCommandLineFile(argc, argv);
  return editor::KavMain();
}
