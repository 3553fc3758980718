// A headless machine and a fresh toolkit for one test, with input the way a user gives it.
// Every input call queues host events and runs event passes as the event loop does, until the
// loop would wait for input; an ExitProgram during those passes is recorded (ended()) instead of
// ending the test process.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "platform/hosts/headless_host.h"
#include "platform/pc/input.h"
#include "platform/pc/machine.h"

namespace testing_support {

class Session {
 public:
  // Yes: StartToolkit runs at once (graphics mode, desktop drawn). No: the machine stays in text
  // mode, for what runs before the toolkit starts (the title screen, desktop settings).
  enum class StartToolkit { Yes, No };
  explicit Session(platform::AdapterKind kind = platform::AdapterKind::Vga);
  Session(platform::AdapterKind kind, StartToolkit start);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  platform::Machine& machine() { return *machine_; }
  platform::HeadlessHost& host() { return *host_; }
  std::string output() const { return out_.str(); }  // what ExitProgram printed
  bool ended() const { return ended_; }
  int exit_code() const { return exit_code_; }  // of the ended program
  // True while a routine that follows the mouse (TrackButtonPress, a frame drag) waits for
  // more input: e.g. after Press on a button and before Release.
  bool waiting_in_routine() const;

  void MoveTo(int x, int y);
  void Press(int button = 0);  // at the current pointer position
  void Release(int button = 0);
  void Click(int x, int y, int button = 0);  // move, press, release
  void DoubleClick(int x, int y);
  // As a hand clicks: the button held about 90 ms, and for a double click the second press
  // about 120 ms after the first release. The loop meanwhile runs the passes it runs while the
  // button is held still (an instant click gives it none).
  void HumanClick(int x, int y);
  void HumanDoubleClick(int x, int y);
  // Time passing with nothing new from the host (the passes already ran).
  void Wait(int ms);
  // Press at (x1, y1), move to (x2, y2) in single-pixel steps, release there.
  void Drag(int x1, int y1, int x2, int y2, int button = 0);
  // A key pressed and let go (and Shift, when it came with Shift).
  void Key(platform::Key key, char ch = 0, bool alt = false, bool ctrl = false, bool shift = false);
  // A key pressed and held (its repeats are not sent), and let go.
  void KeyDown(platform::Key key, bool shift = false);
  void KeyUp(platform::Key key);
  void Type(const std::string& text);  // typed text, as a text field receives it
  void CloseWindow();                  // the window's close button
  void Interrupt();                    // SIGINT

  // Runs passes until idle (also after queueing events straight into host()).
  void Settle();

  uint8_t Pixel(int x, int y) const;  // the screen without the pointer
  bool Screenshot(const std::string& png_path) const;
  // For looking at what a test saw: writes `name`.png into the directory that the environment
  // variable KAV_TEST_SCREENSHOTS names; does nothing when it is not set.
  void KeepScreenshot(const std::string& name) const;

 private:
  void Queue(const platform::InputEvent& event);
  struct Runner;

  platform::HeadlessHost* host_ = nullptr;
  std::unique_ptr<platform::Machine> machine_;
  std::ostringstream out_;
  bool ended_ = false;
  int exit_code_ = 0;
  std::unique_ptr<Runner> runner_;
};

}  // namespace testing_support
