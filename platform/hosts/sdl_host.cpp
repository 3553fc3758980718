// The SDL2 window host: shows the adapter's screen in a window, crisp, and turns SDL's mouse,
// keyboard, window and the process's signals into the machine's input events.
//
// How a frame gets to the window: Present takes the adapter's changed rectangles and draws each
// straight from the adapter into the window's own surface, scaled by whole numbers in one pass
// (letterboxed, nearest neighbour; per axis by the mode's pixel shape, so a 640x200 screen shows
// its rows doubled), then updates only those parts of the window. The host keeps no copy of the
// screen: a full redraw reads the adapter it last presented. Nothing is drawn when nothing
// changed. After the window is shown, resized by a mode change or
// put in or out of full screen, the X server is going to expose it: the whole window is then drawn
// once, when that exposure has come (or after kExposeWait_ms if none comes), not once per event.
// The window surface needs no GPU: under Xvfb or a remote display it costs a fraction of what the
// OpenGL renderer on a software rasteriser does, and on a real desktop a 640x480 screen is cheap
// either way.
//
// Waiting: WaitForInput blocks in SDL_WaitEventTimeout. SIGINT, SIGTERM and SIGHUP are caught by
// our own handlers (a program started from a script may inherit SIGINT ignored, and SDL only hooks
// signals left at their default); a handler can only set a flag and write a byte to a pipe, so a
// small thread reads that pipe and pushes an SDL event, which wakes the wait.
#include "platform/hosts/sdl_host.h"

#include "platform/hosts/host_signals.h"
#include "platform/hosts/host_trace.h"
#include "platform/hosts/private/window_hosts.h"
#include "platform/pc/host.h"
#include "platform/pc/machine.h"

namespace platform {

namespace {

constexpr int kExposeWait_ms = 100;

// Why no window opened, in words that point at the cure.
std::string NoDisplayReason(const std::string& sdl_reason) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) {
    return "no display (DISPLAY is not set)";
  }
  if (display != nullptr && *display != '\0') {
    return "no X server answers at DISPLAY=" + std::string(display) + " (" + sdl_reason + ")";
  }
  return sdl_reason;
}

// Whether the user's environment names an input method (XMODIFIERS="@im=ibus", ...), which
// typed text then has to go through.
bool InputMethodWanted() {
  const char* modifiers = std::getenv("XMODIFIERS");
  if (modifiers == nullptr || *modifiers == '\0') return false;
  const std::string value = modifiers;
  return value.find("@im=") != std::string::npos && value.find("@im=none") == std::string::npos;
}

// SDL_Init on X11 opens an input method in the user's locale: Xlib then reads that locale's
// compose table, the larger part of the start-up. kav reads keys and plain text (the emulated
// keyboard has no composition), so unless an input method is wanted the locale is C while the
// video subsystem starts, and put back at once.
bool InitVideoWithoutInputMethod() {
  if (InputMethodWanted()) return SDL_Init(SDL_INIT_VIDEO) == 0;
  const char* old = std::getenv("LC_ALL");
  const std::string saved = old != nullptr ? old : "";
  setenv("LC_ALL", "C", 1);
  const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
  if (old != nullptr) {
    setenv("LC_ALL", saved.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  return started;
}

}  // namespace

bool SdlHost::Open(const std::string& title, int width, int height, PixelAspect aspect,
                   std::string& error) {
  // Our own handlers take SIGINT, SIGTERM and SIGHUP; SDL's would turn them into a quit event only
  // sometimes.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window surface straight on the display's own framebuffer (XShm on X11). Left to
  // itself SDL may put it on an OpenGL texture, which without a GPU runs on a software
  // rasteriser: 100 MiB more and most of a core while the mouse moves.
  if (std::getenv("SDL_FRAMEBUFFER_ACCELERATION") == nullptr) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  // The first click on a window that has no focus yet still counts, as on a PC.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Without a Wayland session, trying Wayland only prints libwayland's complaints.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (std::getenv("SDL_VIDEODRIVER") == nullptr && (wayland == nullptr || *wayland == '\0')) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
  }
  const bool started = InitVideoWithoutInputMethod();
  if (!started) {
    error = NoDisplayReason(SDL_GetError());
    return false;
  }
  sdl_started_ = true;
  // Without a display SDL falls back to a driver that shows nothing; unless asked for by name
  // (SDL_VIDEODRIVER=dummy for benchmarks), that is no window at all.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") &&
      (wanted == nullptr || SDL_strcasecmp(driver.c_str(), wanted) != 0)) {
    error = NoDisplayReason("only the " + driver + " video driver is available");
    SDL_Quit();
    sdl_started_ = false;
    return false;
  }
  screen_w_ = width;
  screen_h_ = height;
  aspect_ = aspect;
  int window_w = 0, window_h = 0;
  FitScale(PreferredScale(), window_w, window_h);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             window_w, window_h, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    error = SDL_GetError();
    SDL_Quit();
    sdl_started_ = false;
    return false;
  }
  title_ = title;
  NameX11Window();
  SDL_SetWindowMinimumSize(window_, width, height);
  wished_scale_.Fitted(ShapedScale(Place().scale_x, aspect_));
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  wake_event_ = SDL_RegisterEvents(1);
  StartSignalWatch();
  CatchLostDisplay();
  return true;
}

// Twice the screen's shaped pixels when that fits the desktop, else once.
int SdlHost::PreferredScale() const {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return (2 * screen_w_ * aspect_.x <= usable.w && 2 * screen_h_ * aspect_.y <= usable.h) ? 2 : 1;
}

// After a mode change the window takes the new screen size at the scale it shows now, unless
// the user made it full screen. It keeps its middle where it was and stays on the desktop.
void SdlHost::FitScale(int scale, int& width, int& height) const {
  SDL_Rect usable;
  const bool know_desktop = SDL_GetDisplayUsableBounds(0, &usable) == 0;
  const int shaped_w = screen_w_ * aspect_.x, shaped_h = screen_h_ * aspect_.y;
  if (know_desktop) {
    while (scale > 1 && (scale * shaped_w > usable.w || scale * shaped_h > usable.h)) --scale;
    if (shaped_w > usable.w || shaped_h > usable.h) {
      width = screen_w_;
      height = screen_h_;
      return;
    }
  }
  width = shaped_w * scale;
  height = shaped_h * scale;
}

bool SdlHost::FitWindowToScreen(int scale) {
  // Where the window stood for the last screen: the new minimum may grow it (720x400 to 720x480)
  // around another middle.
  int old_w = 0, old_h = 0, x = 0, y = 0;
  SDL_GetWindowSize(window_, &old_w, &old_h);
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_SetWindowMinimumSize(window_, screen_w_, screen_h_);
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) || own_full_screen_) return false;
  SDL_Rect usable;
  const bool know_desktop = SDL_GetDisplayUsableBounds(0, &usable) == 0;
  int new_w = 0, new_h = 0;
  FitScale(scale, new_w, new_h);
  if (new_w == old_w && new_h == old_h) return false;
  x += (old_w - new_w) / 2;
  y += (old_h - new_h) / 2;
  if (know_desktop) {
    // The frame a window manager put around it stays in the usable area too (off a toolbar).
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
      top = left = bottom = right = 0;
    }
    const int x1 = usable.x + left, y1 = usable.y + top;
    x = std::clamp(x, x1, std::max(x1, usable.x + usable.w - right - new_w));
    y = std::clamp(y, y1, std::max(y1, usable.y + usable.h - bottom - new_h));
  }
  SDL_SetWindowSize(window_, new_w, new_h);
  SDL_SetWindowPosition(window_, x, y);
  unconfirmed_from_w_ = old_w;
  unconfirmed_from_h_ = old_h;
  return true;
}

// The largest whole scale of the shaped pixels that the window holds; a window too small for
// even one shows square pixels instead.
SdlHost::Placement SdlHost::Place() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const int sw = std::max(screen_w_, 1), sh = std::max(screen_h_, 1);
  Placement p;
  const int shaped = std::min(w / (sw * aspect_.x), h / (sh * aspect_.y));
  if (shaped >= 1) {
    p.scale_x = shaped * aspect_.x;
    p.scale_y = shaped * aspect_.y;
  } else {
    p.scale_x = p.scale_y = std::max(1, std::min(w / sw, h / sh));
  }
  p.left = std::max(0, (w - screen_w_ * p.scale_x) / 2);
  p.top = std::max(0, (h - screen_h_ * p.scale_y) / 2);
  return p;
}

void SdlHost::Present(VideoAdapter& adapter) {
  if (window_ == nullptr) return;
  adapter_ = &adapter;
  const DamageList changed = adapter.TakeChanges();
  const int w = adapter.visible_width(), h = adapter.visible_height();
  if (w != screen_w_ || h != screen_h_ || !(adapter.pixel_aspect() == aspect_)) {
    const int scale = wished_scale_.AtModeChange(ShapedScale(Place().scale_x, aspect_));
    screen_w_ = w;
    screen_h_ = h;
    aspect_ = adapter.pixel_aspect();
    if (FitWindowToScreen(scale)) awaiting_expose_ = true;
    wished_scale_.Fitted(ShapedScale(Place().scale_x, aspect_));
    need_full_redraw_ = true;
  }
  if (awaiting_expose_) {
    need_full_redraw_ = true;  // the exposure draws it all
    return;
  }
  if (need_full_redraw_) {
    RedrawIfPending();
    return;
  }
  if (!changed.Empty()) Redraw(changed, false);
}

void SdlHost::RedrawIfPending() {
  if (!need_full_redraw_ || awaiting_expose_ || window_ == nullptr || adapter_ == nullptr) return;
  if (cursor_wanted_) ApplyCursor();  // the cursor grows with the picture
  DamageList all;
  all.Add(Rect{0, 0, screen_w_ - 1, screen_h_ - 1});
  Redraw(all, true);
  need_full_redraw_ = false;
}

// Blacks the window around the picture (only there: a fresh surface's first touch is the cost).
void SdlHost::FillLetterbox(SDL_Surface* surface, const Placement& p) const {
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  const int pic_w = std::min(surface->w - p.left, screen_w_ * p.scale_x);
  const int pic_h = std::min(surface->h - p.top, screen_h_ * p.scale_y);
  const SDL_Rect bars[4] = {
      {0, 0, surface->w, p.top},
      {0, p.top + pic_h, surface->w, surface->h - p.top - pic_h},
      {0, p.top, p.left, pic_h},
      {p.left + pic_w, p.top, surface->w - p.left - pic_w, pic_h},
  };
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
  }
}

// The adapter draws straight into a 32-bit surface of its own layout; any other surface gets
// the scaled rectangle converted by SDL.
void SdlHost::DrawScaled(SDL_Surface* surface, const Placement& p, const Rect& rect) {
  uint8_t* first_line = static_cast<uint8_t*>(surface->pixels) +
                        static_cast<std::ptrdiff_t>(p.top + rect.y1 * p.scale_y) * surface->pitch;
  const int format = surface->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    uint32_t* out = reinterpret_cast<uint32_t*>(first_line) + p.left + rect.x1 * p.scale_x;
    adapter_->RenderScaled(rect, p.scale_x, p.scale_y, out, surface->pitch / 4, 0xFF000000u);
    return;
  }
  const int out_w = rect.width() * p.scale_x, out_h = rect.height() * p.scale_y;
  scratch_.resize(static_cast<size_t>(out_w) * static_cast<size_t>(out_h));
  adapter_->RenderScaled(rect, p.scale_x, p.scale_y, scratch_.data(), out_w, 0xFF000000u);
  SDL_ConvertPixels(out_w, out_h, SDL_PIXELFORMAT_ARGB8888, scratch_.data(), out_w * 4, format,
                    first_line + (p.left + rect.x1 * p.scale_x) * surface->format->BytesPerPixel,
                    surface->pitch);
}

void SdlHost::Redraw(const DamageList& rects, bool whole_window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || adapter_ == nullptr) return;
  const Placement p = Place();
  HostTrace(whole_window ? "redraw-full" : "redraw", surface->w, surface->h);
  if (whole_window) {
    HostTrace("draw-window", surface->w, surface->h);
    FillLetterbox(surface, p);
  }
  // The part of the screen that lands inside the surface.
  const Rect inside{0, 0, std::min(screen_w_, (surface->w - p.left) / p.scale_x) - 1,
                    std::min(screen_h_, (surface->h - p.top) / p.scale_y) - 1};
  SDL_Rect updates[DamageList::kMaxRects];
  int count = 0;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  for (const Rect& r : rects) {
    const Rect c = Intersect(r, inside);
    if (c.Empty()) continue;
    DrawScaled(surface, p, c);
    updates[count++] = SDL_Rect{p.left + c.x1 * p.scale_x, p.top + c.y1 * p.scale_y,
                                c.width() * p.scale_x, c.height() * p.scale_y};
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole_window) {
    SDL_UpdateWindowSurface(window_);
  } else if (count > 0) {
    SDL_UpdateWindowSurfaceRects(window_, updates, count);
  }
  // On X11 SDL has waited for the server to take the picture.
  HostTrace("drawn", surface->w, surface->h);
}

bool SdlHost::PollInput(InputEvent& event) {
  SDL_Event e;
  while (queue_.empty() && window_ != nullptr && SDL_PollEvent(&e)) Translate(e);
  if (queue_.empty()) RedrawIfPending();
  if (queue_.empty() && host_signals::TakePending()) {
    InputEvent interrupt;
    interrupt.kind = InputKind::Interrupt;
    Push(interrupt);
  }
  if (queue_.empty()) return false;
  event = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

void SdlHost::WaitForInput(int timeout_ms) {
  if (!queue_.empty() || window_ == nullptr || host_signals::Pending()) return;
  RedrawIfPending();
  HostTrace("wait");
  SDL_Event e;
  if (awaiting_expose_) {
    // A window manager may keep the window as it was and send no exposure: draw anyway.
    const int wait_ms = timeout_ms < 0 ? kExposeWait_ms : std::min(timeout_ms, kExposeWait_ms);
    if (SDL_WaitEventTimeout(&e, wait_ms)) {
      Translate(e);
    } else {
      awaiting_expose_ = false;
      if (unconfirmed_from_w_ > 0) {
        SDL_SetWindowSize(window_, unconfirmed_from_w_, unconfirmed_from_h_);
        unconfirmed_from_w_ = unconfirmed_from_h_ = 0;
      }
    }
    RedrawIfPending();
    return;
  }
  const int got = timeout_ms < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout_ms);
  if (got) Translate(e);
}

void SdlHost::WarpPointer(int x, int y) {
  if (window_ == nullptr) return;
  const Placement p = Place();
  SDL_WarpMouseInWindow(window_, p.left + x * p.scale_x + p.scale_x / 2,
                        p.top + y * p.scale_y + p.scale_y / 2);
}

void SdlHost::Quit() {
  StopSignalWatch();
  if (window_ != nullptr) {
    // Hidden, not destroyed. SDL wakes a waiting SDL_WaitEvent by sending an X message to the
    // window on a second display connection; the server may take that message after a destroy
    // sent on the first, answer it with BadWindow, and Xlib's default handler then ends the
    // program with code 1. An unmapped window is gone from the screen and still takes any late
    // message; the server drops it with both connections when the process ends.
    SDL_HideWindow(window_);
    window_ = nullptr;
  }
  // No SDL_Quit, for the same reason: it destroys the window and closes the second connection,
  // which reads the error.
}

void SdlHost::SetTitle(const std::string& title) {
  if (window_ == nullptr || title == title_) return;  // a stroke sets the flag at every cell
  title_ = title;
  SDL_SetWindowTitle(window_, title.c_str());
  SetX11IconName();
}

bool SdlHost::OfferClipboard(const ClipboardData& data) {
  if (window_ == nullptr || data.text.empty()) return false;
  return SDL_SetClipboardText(data.text.c_str()) == 0;
}

bool SdlHost::ReadClipboard(ClipboardData& data) {
  if (window_ == nullptr || !SDL_HasClipboardText()) return false;
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return false;
  data = {};
  data.text = text;
  SDL_free(text);
  return !data.text.empty();
}

// SDL takes one picture: the largest.
void SdlHost::SetIcon(const std::vector<WindowIcon>& sizes) {
  if (window_ == nullptr || sizes.empty()) return;
  const WindowIcon& icon =
      *std::max_element(sizes.begin(), sizes.end(),
                        [](const auto& a, const auto& b) { return a.size_px < b.size_px; });
  if (icon.argb.size() != static_cast<size_t>(icon.size_px) * icon.size_px) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(icon.argb.data()), icon.size_px, icon.size_px, 32, icon.size_px * 4,
      SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

void SdlHost::StartSignalWatch() {
  host_signals::Catch();
  const int read_end = host_signals::ReadFd();
  if (read_end < 0) return;
  const Uint32 wake = wake_event_;
  signal_thread_ = std::thread([read_end, wake] {
    while (true) {
      pollfd fd{read_end, POLLIN, 0};
      if (poll(&fd, 1, -1) < 0 && errno != EINTR) return;
      bool quit = false, signalled = false;
      char byte = 0;
      while (read(read_end, &byte, 1) == 1) (byte == 'q' ? quit : signalled) = true;
      if (signalled) {
        SDL_Event e;
        SDL_zero(e);
        e.type = wake;
        SDL_PushEvent(&e);
      }
      if (quit) return;
    }
  });
}

void SdlHost::StopSignalWatch() {
  if (signal_thread_.joinable()) {
    host_signals::Nudge('q');
    signal_thread_.join();
  }
  // Signals from now on end the program the usual way.
  host_signals::Release();
}

std::unique_ptr<Host> OpenSdlHost(const std::string& title, int width, int height,
                                  PixelAspect aspect, std::string& error) {
  auto host = std::make_unique<SdlHost>();
  if (!host->Open(title, width, height, aspect, error)) return nullptr;
  return host;
}

}  // namespace platform

// The module's one entry point, found by name when kav loads the SDL host (window_host.cpp).
extern "C" __attribute__((visibility("default"))) platform::Host* KavOpenSdlHost(
    const std::string& title, int width, int height, platform::PixelAspect aspect,
    std::string& error) {
  return platform::OpenSdlHost(title, width, height, aspect, error).release();
}
