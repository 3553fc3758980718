// The toolkit object: its parts wired together, starting, and making and closing frames.
#include "toolkit/private/toolkit_object.h"

#include <cctype>
#include <string>

#include "toolkit/private/two_colours.h"

namespace toolkit {

Toolkit::Toolkit(platform::Machine& machine, ExitBehaviour exit_behaviour, std::ostream& out)
    : machine(machine),
      frames(screen),
      painter(screen),
      compositor(screen, frames, machine),
      drawing(screen, frames, painter, compositor),
      windows(screen, frames, painter, drawing),
      end(machine, compositor, exit_behaviour, out),
      events(screen, frames, compositor, painter, windows, end, machine) {
  if (machine.adapter().ServesGraphics()) {
    screen.SetSize(machine.adapter().graphics_width(), machine.adapter().graphics_height());
  }
  drawing.ResetRegion();
}

void Toolkit::SetCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!argv[i]) continue;
    std::string upper = argv[i];
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.find("/NOMOUSE") != std::string::npos) {
      for (char* p = argv[i]; *p; ++p) *p = ' ';
      events.UseKeyboardPointer();
    }
  }
}

void Toolkit::Start() {
  platform::VideoAdapter& adapter = machine.adapter();
  if (!adapter.ServesGraphics()) end.Refuse();
  if (adapter.graphics_colours() == 2) {
    // The program's desktop was made for 16 colours; the toolkit brings its own for two.
    compositor.SetDesktopSettings(kTwoColourDesktop);
    compositor.UseTwoColours();
  }
  adapter.SetMode(platform::VideoMode::Graphics);
  screen.SetSize(adapter.graphics_width(), adapter.graphics_height());
  drawing.ResetRegion();
  if (events.keyboard_pointer()) {
    // The keys move the pointer from the middle of the screen, where it is easy to find.
    machine.set_mouse_enabled(false);
    machine.SetPointer(screen.width() / 2, screen.height() / 2, false);
  }
  compositor.Start();
}

Frame* Toolkit::CreateFrame(int& x, int& y, int& w, int& h) {
  Place(x, w, screen.LastX());
  Place(y, h, screen.LastY());
  Frame* frame = frames.Add(Rect{x, y, w, h}, Layer::Normal);
  painter.FrameFace(*frame);
  drawing.colour = platform::colours::kBlack;
  return frame;
}

void Toolkit::CloseFrame(Frame* frame) {
  if (!frames.IsOpen(frame)) return;
  events.FrameClosing();
  if (frame->on_close) {
    auto on_close = std::move(frame->on_close);
    frame->on_close = nullptr;
    on_close(*frame);
  }
  // A bracket open on the frame still needs its EndUpdate, so that the brackets outside it keep
  // their own; until then it draws nowhere.
  drawing.ForgetFrame(frame);
  if (frame->window) windows.Forget(frame->window);
  frames.Remove(frame);
}

}  // namespace toolkit
