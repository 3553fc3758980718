// A headless machine and a fresh toolkit for one test, with input the way a user gives it.
// Every input call queues host events and runs event passes until the host is idle; an
// ExitProgram during those passes is recorded (ended()) instead of ending the test process.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "platform/headless_host.h"
#include "platform/input.h"
#include "platform/machine.h"

namespace testing_support {

class Session {
 public:
  explicit Session(platform::AdapterKind kind = platform::AdapterKind::Vga);
  ~Session();

  platform::Machine& machine() { return *machine_; }
  platform::HeadlessHost& host() { return *host_; }
  std::string output() const { return out_.str(); }  // what ExitProgram printed
  bool ended() const { return ended_; }

  void MoveTo(int x, int y);
  void Press(int button = 0);  // at the current pointer position
  void Release(int button = 0);
  void Click(int x, int y, int button = 0);  // move, press, release
  void DoubleClick(int x, int y);
  // Press at (x1, y1), move to (x2, y2) in single-pixel steps, release there.
  void Drag(int x1, int y1, int x2, int y2, int button = 0);
  void Key(platform::Key key, char ch = 0, bool alt = false, bool ctrl = false,
           bool shift = false);
  void Type(const std::string& text);  // typed text, as a text field receives it
  void CloseWindow();                  // the window's close button
  void Interrupt();                    // SIGINT

  // Runs passes until idle (also after queueing events straight into host()).
  void Settle();

  uint8_t Pixel(int x, int y) const;  // the screen without the pointer
  bool Screenshot(const std::string& png_path) const;

 private:
  void Queue(const platform::InputEvent& event);

  platform::HeadlessHost* host_ = nullptr;
  std::unique_ptr<platform::Machine> machine_;
  std::ostringstream out_;
  bool ended_ = false;
};

}  // namespace testing_support
