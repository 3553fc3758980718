// F1's box: every key of the main screen on one page, by what it is for.
#include "editor/drawing_tools.h"
#include "toolkit/toolkit.h"

namespace editor {

// Shows a fixed page of key help and returns 0, using neither of its handles; SetUpMainScreen
// binds it to the Keys entry of the Info menu. The text is not built from the key bindings, so a
// shortcut changed there, such as Ctrl+Y for redo, has to be changed here by hand too.
int KeysCommand(FrameHandle, AreaHandle) {
  // Headings are padded to eleven characters and continuation lines start with eleven spaces, so
  // the second column lines up in fixed-width text.
  toolkit::ShowNoticeBox(
      "Keys", {
                  "Menus      Alt+F File, Alt+E Edit, Alt+D Draw, Alt+I Info; Esc closes",
                  "Drawing    left button on the grid: from a clear cell it sets,",
                  "           from a set cell it clears",
                  "Tools      P pen, L line, B box, Shift+B filled box, F fill, S select;",
                  "           M mirror drawing on or off; Esc takes back a shape",
                  "Selection  drag inside it to move it, arrows nudge it, Delete",
                  "           clears it, Esc or a click outside drops it; the tool",
                  "           buttons act on it",
                  "Clipboard  Ctrl+Ins copy, Shift+Del cut, Shift+Ins paste,",
                  "           Ctrl+A select all",
                  "Undo       Ctrl+Z undo, Ctrl+Y or Ctrl+Shift+Z redo",
                  "Files      Ctrl+S save",
                  "Pointer    arrows move it (Shift: further, or a stroke on the grid),",
                  "           Space or Enter is the left button; the right button",
                  "           drags a panel",
                  "Ending     Ctrl+C or Ctrl+Break ends at once; unsaved work is",
                  "           kept and offered back at the next start",
                  "F1         this box; Enter or Esc closes it",
              });
  return 0;
}

}  // namespace editor
