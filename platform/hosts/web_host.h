// The web host's one class, shared by its files: web_host.cpp (the canvas, the wait, the title,
// the icon, the clipboard, the end) and web_host_input.cpp (mouse and keyboard from the page). The
// page itself (web_page/) holds the canvas, the files kept in the browser and their controls.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/pc/host.h"
#include "platform/pc/input.h"
#include "platform/pc/video_adapter.h"

namespace platform {

class WebHost : public Host {
 public:
  WebHost(const std::string& title, int width, int height, PixelAspect aspect);
  ~WebHost() override;

  void Present(VideoAdapter& adapter) override;
  bool PollInput(InputEvent& event) override;
  void WaitForInput(int timeout_ms) override;
  void WarpPointer(int x, int y) override;
  void Quit() override;
  void SetTitle(const std::string& title) override;
  void SetIcon(const std::vector<WindowIcon>& sizes) override;
  bool SetHostPointer(const PointerPicture* picture) override;
  bool OfferClipboard(const ClipboardData& data) override;
  bool ReadClipboard(ClipboardData& data) override;

  // What the page's event callbacks hand over; each wakes a waiting program.
  void Push(const InputEvent& event);
  void PushPointer(InputKind kind, int x, int y, int button);
  int screen_width() const { return screen_w_; }
  int screen_height() const { return screen_h_; }
  bool ended() const { return ended_; }
  // Which mouse buttons went down on the screen and are not up yet (bit 0 left, bit 1 right).
  uint8_t held_buttons = 0;

 private:
  void StartInput();
  void StopInput();

  std::deque<InputEvent> queue_;
  std::vector<uint32_t> pixels_;  // one rectangle at a time, as the canvas takes it (RGBA bytes)
  int screen_w_ = 0, screen_h_ = 0;
  PixelAspect aspect_;
  bool ended_ = false;
};

}  // namespace platform
