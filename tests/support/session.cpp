// The test session: a headless machine, a fresh toolkit, and input given the way a user gives
// it.
//
// Event passes run on a helper thread, strictly taking turns with the test: the test queues
// events and hands over; the helper runs passes until the host's queue is empty and hands back.
// A routine that follows the mouse by itself (TrackButtonPress, a frame drag) may then still be
// waiting for the button's release: the helper parks inside it, the test looks at the screen,
// queues more input and hands over again, and the routine carries on where it stood.
#include "tests/support/session.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/dos/display_name.h"
#include "toolkit/session.h"
#include "toolkit/toolkit.h"

namespace testing_support {

namespace {
// Thrown inside a parked routine when the session ends, to unwind it.
struct SessionClosing {};
}  // namespace

struct Session::Runner {
  std::mutex mutex;
  std::condition_variable changed;
  bool helper_turn = false;
  bool parked = false;  // the helper waits inside a routine that follows the mouse
  bool closing = false;
  std::exception_ptr failure;
  std::thread helper;
  Session* session = nullptr;

  // On the helper: waits for its turn; false when the session closes.
  bool WaitForTurn(std::unique_lock<std::mutex>& lock) {
    changed.wait(lock, [this] { return helper_turn || closing; });
    return !closing;
  }
  void GiveTurnBack(std::unique_lock<std::mutex>&) {
    helper_turn = false;
    changed.notify_all();
  }

  void HelperMain() {
    std::unique_lock<std::mutex> lock(mutex);
    while (WaitForTurn(lock)) {
      lock.unlock();
      try {
        RunUntilIdle();
      } catch (const toolkit::ProgramEnded& end) {
        session->ended_ = true;
        session->exit_code_ = end.exit_code;
      } catch (const SessionClosing&) {
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      GiveTurnBack(lock);
    }
  }

  // As the event loop: a pass that took input is followed by another, and only an idle pass
  // waits (here: hands back to the test).
  void RunUntilIdle() {
    bool more = false;
    do {
      more = toolkit::RunEventPass();
    } while (more || !session->host_->QueueEmpty() || session->machine_->KeyWaiting());
  }

  // The toolkit's nested wait, on the helper: hand the turn to the test until there is input.
  void NestedWait() {
    if (std::this_thread::get_id() != helper.get_id()) {
      // Called straight from the test (a handler run by hand): nothing can hand input over, so
      // say so instead of waiting for ever.
      if (session->host_->QueueEmpty()) {
        throw std::logic_error(
            "a routine that follows the mouse waits for input, but it runs outside the session's "
            "passes: queue the input into host() first, or give it through the session");
      }
      return;
    }
    std::unique_lock<std::mutex> lock(mutex);
    parked = true;
    GiveTurnBack(lock);
    const bool go_on = WaitForTurn(lock);
    parked = false;
    if (!go_on) throw SessionClosing{};
  }

  // On the test: lets the helper run until it hands back.
  void HandOver() {
    std::unique_lock<std::mutex> lock(mutex);
    helper_turn = true;
    changed.notify_all();
    changed.wait(lock, [this] { return !helper_turn; });
    if (failure) {
      std::exception_ptr f = failure;
      failure = nullptr;
      std::rethrow_exception(f);
    }
  }
};

Session::Session(platform::AdapterKind kind) : Session(kind, StartToolkit::Yes) {}

Session::Session(platform::AdapterKind kind, StartToolkit start) {
  machine_ = platform::MakeHeadlessMachine(kind, &host_);
  toolkit::NewToolkit(toolkit::ExitBehaviour::Throw, out_);
  runner_ = std::make_unique<Runner>();
  runner_->session = this;
  Runner* runner = runner_.get();
  toolkit::SetNestedWaitHook([runner] { runner->NestedWait(); });
  runner_->helper = std::thread([runner] { runner->HelperMain(); });
  if (start == StartToolkit::Yes) {
    try {
      toolkit::StartToolkit();
    } catch (const toolkit::ProgramEnded& end) {
      ended_ = true;
      exit_code_ = end.exit_code;
    }
  }
}

Session::~Session() {
  {
    std::lock_guard<std::mutex> lock(runner_->mutex);
    runner_->closing = true;
    runner_->changed.notify_all();
  }
  runner_->helper.join();
  toolkit::DropToolkit();
  platform::SetCurrentMachine(nullptr);
}

void Session::Queue(const platform::InputEvent& event) {
  host_->Queue(event);
}

void Session::Settle() {
  if (ended_) return;
  runner_->HandOver();
}

bool Session::waiting_in_routine() const {
  std::lock_guard<std::mutex> lock(runner_->mutex);
  return runner_->parked;
}

// Stamped when the test gives it, as a host stamps an event when the person acts, on the clock
// the machine keeps for hosts that give no time.
static platform::InputEvent Event(platform::InputKind kind, int x = 0, int y = 0, int button = 0) {
  platform::InputEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.button = button;
  e.time_ms = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
  return e;
}

void Session::MoveTo(int x, int y) {
  Queue(Event(platform::InputKind::PointerMove, x, y));
  Settle();
}

void Session::Press(int button) {
  Queue(
      Event(platform::InputKind::ButtonDown, machine_->pointer_x(), machine_->pointer_y(), button));
  Settle();
}

void Session::Release(int button) {
  Queue(Event(platform::InputKind::ButtonUp, machine_->pointer_x(), machine_->pointer_y(), button));
  Settle();
}

void Session::Click(int x, int y, int button) {
  Queue(Event(platform::InputKind::PointerMove, x, y));
  Queue(Event(platform::InputKind::ButtonDown, x, y, button));
  Queue(Event(platform::InputKind::ButtonUp, x, y, button));
  Settle();
}

void Session::DoubleClick(int x, int y) {
  Queue(Event(platform::InputKind::PointerMove, x, y));
  for (int i = 0; i < 2; ++i) {
    Queue(Event(platform::InputKind::ButtonDown, x, y, 0));
    Queue(Event(platform::InputKind::ButtonUp, x, y, 0));
  }
  Settle();
}

void Session::Wait(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Session::HumanClick(int x, int y) {
  MoveTo(x, y);
  Press();
  Wait(90);
  Release();
}

void Session::HumanDoubleClick(int x, int y) {
  HumanClick(x, y);
  Wait(120);
  HumanClick(x, y);
}

void Session::Drag(int x1, int y1, int x2, int y2, int button) {
  Queue(Event(platform::InputKind::PointerMove, x1, y1));
  Queue(Event(platform::InputKind::ButtonDown, x1, y1, button));
  int x = x1, y = y1;
  while (x != x2 || y != y2) {
    x += (x2 > x) - (x2 < x);
    y += (y2 > y) - (y2 < y);
    Queue(Event(platform::InputKind::PointerMove, x, y));
  }
  Queue(Event(platform::InputKind::ButtonUp, x2, y2, button));
  Settle();
}

void Session::Key(platform::Key key, char ch, bool alt, bool ctrl, bool shift) {
  Queue(platform::KeyEvent(key, ch, alt, ctrl, shift));
  platform::InputEvent up = Event(platform::InputKind::KeyUp);
  up.key = key;
  Queue(up);
  if (shift) {
    up.key = platform::Key::Shift;
    Queue(up);
  }
  Settle();
}

void Session::KeyDown(platform::Key key, bool shift) {
  Queue(platform::KeyEvent(key, 0, false, false, shift));
  Settle();
}

void Session::KeyUp(platform::Key key) {
  platform::InputEvent up = Event(platform::InputKind::KeyUp);
  up.key = key;
  Queue(up);
  Settle();
}

void Session::Type(const std::string& text) {
  // One event per character (a whole UTF-8 sequence), as a window delivers typing.
  for (size_t at = 0; at < text.size();) {
    const size_t length = platform::CharacterLength(text, at);
    platform::InputEvent e = Event(platform::InputKind::Text);
    e.text = text.substr(at, length);
    at += length;
    Queue(e);
  }
  Settle();
}

void Session::CloseWindow() {
  Queue(Event(platform::InputKind::CloseRequested));
  Settle();
}

void Session::Interrupt() {
  Queue(Event(platform::InputKind::Interrupt));
  Settle();
}

uint8_t Session::Pixel(int x, int y) const {
  return toolkit::ScreenPixelWithoutPointer(x, y);
}

bool Session::Screenshot(const std::string& png_path) const {
  return platform::WriteScreenshotPng(machine_->adapter(), png_path);
}

void Session::KeepScreenshot(const std::string& name) const {
  const char* directory = std::getenv("KAV_TEST_SCREENSHOTS");
  if (directory == nullptr || *directory == '\0') return;
  Screenshot(std::string(directory) + "/" + name + ".png");
}

}  // namespace testing_support
