// The toolkit object behind the procedural API (toolkit.h): one of each part, wired so that
// each depends only on those below it:
//
//   screen          size and damage
//   frame stack     frames in z-order, layers, click areas, key clicks, freezing
//   painter         painting into a frame's bitmap
//   compositor      desktop, composing the damage, the pointer, presenting
//   drawing state   the procedural drawing calls and their update brackets
//   windows         window records, display, client text, resizing
//   program end     text mode, "BYE...", the exit code
//   event pass      hooks, key clicks, keyboard pointer, nested waits, drags, button tracking
//   menus, dialogs  the state of the menu bar and of the open file dialogs (menu.cpp,
//                   file_dialog.cpp, critical_error_box.cpp draw and drive them on the parts)
//
// The object itself does only what takes several parts at once: starting, and making and
// closing frames.
#pragma once

#include <ostream>

#include "platform/pc/machine.h"
#include "toolkit/private/compositor.h"
#include "toolkit/private/drawing_state.h"
#include "toolkit/private/event_pass.h"
#include "toolkit/private/file_dialog_state.h"
#include "toolkit/private/frame_stack.h"
#include "toolkit/private/menus.h"
#include "toolkit/private/painter.h"
#include "toolkit/private/program_end.h"
#include "toolkit/private/screen.h"
#include "toolkit/private/windows.h"
#include "toolkit/session.h"
#include "toolkit/toolkit.h"

namespace toolkit {

class Toolkit {
 public:
  Toolkit(platform::Machine& machine, ExitBehaviour exit_behaviour, std::ostream& out);
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  platform::Machine& machine;
  Screen screen;
  FrameStack frames;
  Painter painter;
  Compositor compositor;
  DrawingState drawing;
  Windows windows;
  ProgramEnd end;
  EventPass events;
  MenuSystem menus;
  DialogSystem dialogs;
  bool critical_error_handler_installed = false;

  void SetCommandLine(int argc, char** argv);  // "/NOMOUSE"
  // Graphics mode, the desktop drawn; on an adapter it cannot serve the toolkit's message.
  void Start();
  // The procedural CreateFrame: placement rule, face, outline and shadow; draw colour 0.
  Frame* CreateFrame(int& x, int& y, int& w, int& h);
  // Runs on_close, then the frame goes with its areas, key clicks, brackets and window.
  void CloseFrame(Frame* frame);
};

// The current toolkit object (NewToolkit makes it). Without one it stops the program with a
// message naming the fault: the API is used before the toolkit was made.
Toolkit& CurrentToolkit();

}  // namespace toolkit
