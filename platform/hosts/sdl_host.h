// The SDL2 window host's one class, shared by its files: sdl_host.cpp (the window, drawing,
// waiting), sdl_host_input.cpp (events, keys, full screen), sdl_host_cursor.cpp (the
// pointer as an SDL colour cursor) and sdl_host_x11_names.cpp (the window's names on X).
#pragma once

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/hosts/host_signals.h"
#include "platform/hosts/host_trace.h"
#include "platform/hosts/private/window_hosts.h"
#include "platform/hosts/private/wished_scale.h"
#include "platform/pc/host.h"
#include "platform/pc/machine.h"

namespace platform {

// The scale a placement shows, in units of the screen's shaped pixels.
inline int ShapedScale(int scale_x, const PixelAspect& aspect) {
  return std::max(1, scale_x / aspect.x);
}

class SdlHost : public Host {
 public:
  ~SdlHost() override { Quit(); }

  // Opens the window for a screen of width x height; false (with the reason in `error`) when
  // there is no display.
  bool Open(const std::string& title, int width, int height, PixelAspect aspect,
            std::string& error);

  void Present(VideoAdapter& adapter) override;
  bool PollInput(InputEvent& event) override;
  void WaitForInput(int timeout_ms) override;
  void WarpPointer(int x, int y) override;
  void Quit() override;
  void SetTitle(const std::string& title) override;
  void SetIcon(const std::vector<WindowIcon>& sizes) override;
  bool SetHostPointer(const PointerPicture* picture) override;
  // SDL's clipboard carries text only: the PNG form stays behind.
  bool OfferClipboard(const ClipboardData& data) override;
  bool ReadClipboard(ClipboardData& data) override;

 private:
  // The X display lost in the middle of a call ends the run as a break (sdl_host_lost_display.cpp).
  void CatchLostDisplay();
  // Window pixels per screen pixel on each axis, and where the picture starts.
  struct Placement {
    int scale_x = 1, scale_y = 1, left = 0, top = 0;
  };
  int PreferredScale() const;
  // The window for `scale` shaped pixels, as large as the desktop allows: fewer shaped pixels,
  // or square ones one to one when the desktop cannot take even one shaped pixel.
  void FitScale(int scale, int& width, int& height) const;
  // True when the window's size changes.
  bool FitWindowToScreen(int scale);
  Placement Place() const;
  void Translate(const SDL_Event& event);
  void TranslateKey(const SDL_KeyboardEvent& key);
  void TranslateKeyUp(const SDL_KeyboardEvent& key);
  void Push(const InputEvent& event) { queue_.push_back(event); }
  void PushPointer(InputKind kind, int window_x, int window_y, int button, uint32_t time_ms = 0);
  // On focus and on showing again: a button the program holds and the mouse does not is let go.
  void ReleaseButtonsNotHeld();
  // Draws the rectangles (screen pixels) into the window surface and shows them; a whole-window
  // redraw also blacks the letterbox and shows everything.
  void Redraw(const DamageList& rects, bool whole_window);
  void DrawScaled(SDL_Surface* surface, const Placement& p, const Rect& rect);
  void FillLetterbox(SDL_Surface* surface, const Placement& p) const;
  // The full redraw that window events asked for, once they are all taken.
  void RedrawIfPending();
  void StartSignalWatch();
  void StopSignalWatch();

  SDL_Window* window_ = nullptr;
  bool sdl_started_ = false;
  Uint32 wake_event_ = 0;
  std::thread signal_thread_;
  std::deque<InputEvent> queue_;
  const VideoAdapter* adapter_ = nullptr;  // the one last presented, for full redraws
  std::vector<uint32_t> scratch_;          // a scaled rectangle, for surfaces of other formats
  int screen_w_ = 0, screen_h_ = 0;
  PixelAspect aspect_;  // of the screen shown now
  WishedScale wished_scale_;
  bool need_full_redraw_ = true;
  // The window was shown or resized and its exposure has not come yet: drawing now would be lost.
  bool awaiting_expose_ = true;
  // The window's size before the host asked for a new one, until an exposure shows the request
  // was answered. A window manager that refuses a size (a maximised or tiled window) changes
  // nothing and the server exposes nothing, while SDL takes the size asked for as the window's
  // and would draw for it; asking for the old size again puts SDL right.
  int unconfirmed_from_w_ = 0, unconfirmed_from_h_ = 0;
  bool close_seen_ = false;
  void ToggleFullScreen();
  bool own_full_screen_ = false;    // grown to the display by ourselves (no window manager)
  SDL_Rect full_screen_from_ = {};  // the screen's size when full screen began
  int full_screen_scale_ = 1;       // and the scale the window showed it at
  SDL_Rect windowed_{0, 0, 0, 0};   // where the window stood before
  std::string title_;
  // On X: WM_CLASS as the X11 host sets it, and WM_ICON_NAME from title_.
  void NameX11Window();
  void SetX11IconName();
  Uint16 text_key_mod_ = 0;         // modifiers of the last key pressed
  bool combination_typed_ = false;  // it was an Alt or Ctrl combination
  bool key_repeated_ = false;       // it was the key's autorepeat
  // The buttons the program was told are down (bit 0 left, bit 1 right), and where the pointer
  // was last seen in the window.
  uint8_t buttons_down_ = 0;
  int pointer_x_ = 0, pointer_y_ = 0;
  uint8_t stale_buttons_ = 0;  // let go, but down to SDL still
  // The host cursor: the picture it shows, made at the window's scale.
  void ApplyCursor();
  bool cursor_wanted_ = false;
  PointerPicture cursor_picture_;
  SDL_Cursor* cursor_ = nullptr;
  int cursor_scale_x_ = 0, cursor_scale_y_ = 0;
};

}  // namespace platform
