// Undo and redo as the keys give them, each ending with the full repaint and the modified flag
// taken again from what was last saved or loaded; and the recovery file that keeps unsaved work
// when Ctrl-C, Ctrl-Break or a signal ends the run at once.
#include <iostream>

#include "editor/drawing_tools.h"
#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/undo_history.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/terminal_name.h"

namespace editor {
namespace {

void ShowStep() {
  ModifiedFlag = IconDiffersFromSaved() ? 1 : 0;
  ShowFileInTitle();
  RepaintIcon();
}

}  // namespace

// A standing selection is dropped first: the step brings back an icon without it.
int UndoCommand(FrameHandle, AreaHandle) {
  DropSelection();
  if (UndoStep()) ShowStep();
  return 0;
}

int RedoCommand(FrameHandle, AreaHandle) {
  DropSelection();
  if (RedoStep()) ShowStep();
  return 0;
}

void WriteRecoveryFile() {
  if (ModifiedFlag == 0) return;
  const std::string path =
      platform::PathInDirectory(platform::CurrentDirectory(), kRecoveryFileName);
  const icon::WriteResult written = icon::WriteIconSourceFile(IconBitmap, path, ReplaceIconFile);
  if (written.result.ok)
    std::cerr << "kav: the unsaved icon is kept in " << platform::ForTerminal(written.path) << "\n";
  else
    std::cerr << "kav: the unsaved icon could not be kept in "
              << platform::ForTerminal(written.path) << " (" << written.result.error << ")\n";
}

}  // namespace editor
