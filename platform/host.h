// The one small interface behind which the program meets its host: an SDL window or, for the
// tests, a headless stand-in. Everything above it runs unchanged on either.
#pragma once

#include <memory>

#include "platform/input.h"
#include "platform/video_adapter.h"

namespace platform {

class Host {
 public:
  virtual ~Host() = default;
  // Shows what the adapter shows now; cheap when nothing changed since the last call.
  virtual void Present(VideoAdapter& adapter) = 0;
  // Takes the next waiting input event, if any, without blocking.
  virtual bool PollInput(InputEvent& event) = 0;
  // Blocks until input may be waiting or timeout_ms passed (-1: no limit); a window close or a
  // SIGINT/SIGTERM wakes it too. Headless: returns at once.
  virtual void WaitForInput(int timeout_ms) = 0;
  // Moves the host's mouse with the program's pointer.
  virtual void WarpPointer(int x, int y) = 0;
  // Closes the window (the program is ending).
  virtual void Quit() = 0;
};

}  // namespace platform
