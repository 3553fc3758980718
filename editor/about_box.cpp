// The About box: the editor's name and version with an "OK" button (Enter and Esc too). Not
// modal; each choice of the menu item opens one more.
#include "editor/editor.h"
#include "platform/pc/palette.h"

namespace editor {

int AboutCommand(FrameHandle, AreaHandle) {
  toolkit::WindowHandle window = toolkit::MakeWindow(100, 100, 426, 183);
  toolkit::SetWindowResizeHandle(window, 0);
  toolkit::SetWindowTextColour(window, platform::colours::kBlack);
  toolkit::DisplayWindow(window);
  toolkit::WriteWindowText(window, 2, 1, " Ostrell Icon Editor   Version 1.04");
  toolkit::AddTextButton(toolkit::WindowFrame(window), 286, 53, 316, 73, 7, 5, "OK",
                         CloseMessageBox);
  CloseBoxByKeys(toolkit::WindowFrame(window));
  toolkit::MovePointer(401, 168);
  toolkit::SetDrawingRegion(0, 0, toolkit::LastScreenX(), toolkit::LastScreenY(),
                            toolkit::Clipping::Off);
  return 0;
}

}  // namespace editor
