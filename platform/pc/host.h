// The one small interface behind which the program meets its host: an SDL window or, for the
// tests, a headless stand-in. Everything above it runs unchanged on either.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/input.h"
#include "platform/pc/video_adapter.h"

namespace platform {

// A square picture for the window's icon, 0xAARRGGBB row by row (alpha 0: transparent).
struct WindowIcon {
  int size_px = 0;
  std::vector<uint32_t> argb;
};

// The pointer's picture for a host that shows it as its own cursor: rows of cells, 'X' black,
// ' ' clear, any other character white; (hot_x, hot_y) is the cell that points.
struct PointerPicture {
  int hot_x = 0, hot_y = 0;
  std::vector<std::string> rows;
};

// What a program copied, in the forms the desktop's clipboard carries (either may be empty):
// a PNG picture and a plain text.
struct ClipboardData {
  std::string png;
  std::string text;
};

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
  // The window's title, and its icon in one or more sizes; a host without a window keeps them.
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetIcon(const std::vector<WindowIcon>& sizes) = 0;
  // Shows the pointer as the host's own cursor over the window in this picture (null: no
  // cursor), scaled with the window, so that a pointer move redraws nothing. False when the host
  // cannot: the program then draws the pointer into the screen itself.
  virtual bool SetHostPointer(const PointerPicture* picture) {
    (void)picture;
    return false;
  }
  // The desktop's clipboard: offers what the program copied to every program until the next
  // offer, and reads what it holds now (this program's offer or another's). False when the
  // host has no clipboard, or nothing could be read from it.
  virtual bool OfferClipboard(const ClipboardData& data) {
    (void)data;
    return false;
  }
  virtual bool ReadClipboard(ClipboardData& data) {
    (void)data;
    return false;
  }
};

}  // namespace platform
