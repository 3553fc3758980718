// Undo and redo as the keys give them, each ending with the full repaint and the modified flag
// taken again from what was last saved or loaded.
#include "editor/drawing_tools.h"
#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/undo_history.h"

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

}  // namespace editor
