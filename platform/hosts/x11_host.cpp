// The native X11 window host, on XCB: the connection and the window, its properties (title,
// icon), the input read from the connection, and the wait. The picture's way to the window is in
// x11_host_picture.cpp, the window's size, place and full screen in x11_host_placement.cpp.
//
// Keys come from the core events' keycodes and state by the keyboard extension's key types, or the
// core protocol's rules on a server without it (x11_host_keys.h, x11_host_keyboard.cpp). Waiting
// blocks in poll() on the X connection and on the signal pipe.
#include "platform/hosts/x11_host.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>

#include "platform/hosts/host_signals.h"
#include "platform/hosts/host_trace.h"
#include "platform/hosts/private/window_hosts.h"

namespace platform {

xcb_atom_t X11Host::Atom(const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      conn_, xcb_intern_atom(conn_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The picture formats of the root window's visual and of 32-bit ARGB (the cursors'), found in
// the server's list by hand: two loops, instead of a library of its own to load for them.
bool X11Host::FindFormats() {
  xcb_render_query_pict_formats_reply_t* formats =
      xcb_render_query_pict_formats_reply(conn_, xcb_render_query_pict_formats(conn_), nullptr);
  if (formats == nullptr) return false;
  for (auto s = xcb_render_query_pict_formats_screens_iterator(formats); s.rem != 0;
       xcb_render_pictscreen_next(&s)) {
    for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem != 0;
         xcb_render_pictdepth_next(&d)) {
      for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem != 0;
           xcb_render_pictvisual_next(&v)) {
        if (v.data->visual == screen_->root_visual && window_format_ == 0) {
          window_format_ = v.data->format;
        }
      }
    }
  }
  for (auto f = xcb_render_query_pict_formats_formats_iterator(formats); f.rem != 0;
       xcb_render_pictforminfo_next(&f)) {
    const xcb_render_pictforminfo_t& info = *f.data;
    const xcb_render_directformat_t& c = info.direct;
    const bool argb = info.type == XCB_RENDER_PICT_TYPE_DIRECT && info.depth == 32 &&
                      c.alpha_shift == 24 && c.alpha_mask == 0xFF && c.red_shift == 16 &&
                      c.red_mask == 0xFF && c.green_shift == 8 && c.green_mask == 0xFF &&
                      c.blue_shift == 0 && c.blue_mask == 0xFF;
    if (argb && argb_format_ == 0) argb_format_ = info.id;
  }
  std::free(formats);
  return window_format_ != 0;
}

bool X11Host::Open(const std::string& title, int width, int height, PixelAspect aspect,
                   std::string& error) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    error = "no display (DISPLAY is not set)";
    return false;
  }
  int screen_number = 0;
  conn_ = xcb_connect(nullptr, &screen_number);
  if (xcb_connection_has_error(conn_)) {
    error = "no X server answers at DISPLAY=" + std::string(display);
    xcb_disconnect(conn_);
    conn_ = nullptr;
    return false;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
  for (int i = 0; i < screen_number && it.rem; ++i) xcb_screen_next(&it);
  screen_ = it.data;
  depth_ = screen_->root_depth;
  PrefetchXkb();  // asked for with RENDER's: one round trip for both
  const xcb_query_extension_reply_t* render = xcb_get_extension_data(conn_, &xcb_render_id);
  if (render == nullptr || !render->present || !FindFormats() || (depth_ != 24 && depth_ != 32)) {
    error = "the X server cannot scale pictures (no RENDER extension or no true-colour screen)";
    xcb_disconnect(conn_);
    conn_ = nullptr;
    return false;
  }
  max_request_bytes_ = xcb_get_maximum_request_length(conn_) * 4;

  // The keyboard's tables travel with the window's requests below: one round trip for all.
  const KeymapRequest keymap = RequestKeymap();

  screen_w_ = width;
  screen_h_ = height;
  aspect_ = aspect;
  // Twice the screen's shaped pixels when that fits the desktop, else once.
  WindowSizeFor(2, window_w_, window_h_);
  wished_scale_.Fitted(ShownScale());
  const int x = std::max(0, (screen_->width_in_pixels - window_w_) / 2);
  const int y = std::max(0, (screen_->height_in_pixels - window_h_) / 2);
  root_x_ = x;
  root_y_ = y;

  window_ = xcb_generate_id(conn_);
  const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, XCB_GRAVITY_BIT_FORGET, kWindowEvents};
  xcb_create_window(conn_, XCB_COPY_FROM_PARENT, window_, screen_->root, static_cast<int16_t>(x),
                    static_cast<int16_t>(y), static_cast<uint16_t>(window_w_),
                    static_cast<uint16_t>(window_h_), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen_->root_visual,
                    XCB_CW_BACK_PIXMAP | XCB_CW_BIT_GRAVITY | XCB_CW_EVENT_MASK, values);

  // The names the window needs, asked for together: one round trip instead of one each.
  const char* const names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_NAME",
                               "UTF8_STRING",  "_NET_WM_PID",      "_NET_WM_ICON"};
  xcb_atom_t* const atoms[] = {&wm_protocols_, &wm_delete_,  &net_wm_name_,
                               &utf8_string_,  &net_wm_pid_, &net_wm_icon_};
  xcb_intern_atom_cookie_t cookies[std::size(names)];
  for (size_t i = 0; i < std::size(names); ++i) {
    cookies[i] = xcb_intern_atom(conn_, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
  }
  for (size_t i = 0; i < std::size(names); ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(conn_, cookies[i], nullptr);
    *atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
  }
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, wm_protocols_, XCB_ATOM_ATOM, 32, 1,
                      &wm_delete_);
  static const char kClass[] = "kav\0Kav";
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      sizeof kClass, kClass);
  // _NET_WM_PID means something only beside the machine it was counted on.
  const uint32_t pid = static_cast<uint32_t>(getpid());
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, net_wm_pid_, XCB_ATOM_CARDINAL, 32, 1,
                      &pid);
  char host_name[256] = {};
  if (gethostname(host_name, sizeof host_name - 1) == 0) {
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLIENT_MACHINE,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(std::strlen(host_name)),
                        host_name);
  }
  // WM_HINTS: flags (InputHint), input, then the initial state, icon and group fields unused.
  const uint32_t wm_hints[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                      32, 9, wm_hints);
  SetSizeHints(x, y, width, height);
  SetTitle(title);
  TakeKeymap(keymap);

  gc_ = xcb_generate_id(conn_);
  xcb_create_gc(conn_, gc_, window_, 0, nullptr);
  window_picture_ = xcb_generate_id(conn_);
  xcb_render_create_picture(conn_, window_picture_, window_, window_format_, 0, nullptr);
  MakeScreenPixmap(width, height);

  // Until the program shows its own cursor picture, none is shown over the window.
  blank_cursor_ = xcb_generate_id(conn_);
  const xcb_pixmap_t empty = xcb_generate_id(conn_);
  xcb_create_pixmap(conn_, 1, empty, window_, 1, 1);
  xcb_create_cursor(conn_, blank_cursor_, empty, empty, 0, 0, 0, 0, 0, 0, 0, 0);
  xcb_free_pixmap(conn_, empty);
  ApplyCursor();

  xcb_map_window(conn_, window_);
  xcb_flush(conn_);
  StartSignalWatch();
  return true;
}

bool X11Host::PollInput(InputEvent& event) {
  if (queue_.empty() && conn_ != nullptr) TakeEvents();
  if (queue_.empty()) TakeSignal();
  if (queue_.empty()) return false;
  event = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

void X11Host::TakeSignal() {
  if (!host_signals::TakePending()) return;
  InputEvent interrupt;
  interrupt.kind = InputKind::Interrupt;
  Push(interrupt);
}

void X11Host::WaitForInput(int timeout_ms) {
  if (conn_ == nullptr) return;
  // Events already read off the connection would not wake poll().
  if (queue_.empty()) TakeEvents();
  if (!queue_.empty() || host_signals::Pending()) return;
  if (xcb_connection_has_error(conn_)) {
    // The server went away (a log-out, a crash): the session is over, an end like SIGHUP's.
    // Said once; the connection goes, so nothing more is sent to it and no wait waits on it.
    std::fprintf(stderr, "kav: the connection to the X display was lost; the session is over\n");
    xcb_disconnect(conn_);
    conn_ = nullptr;
    InputEvent e;
    e.kind = InputKind::Interrupt;
    Push(e);
    return;
  }
  xcb_flush(conn_);
  HostTrace("wait");
  pollfd fds[2] = {{xcb_get_file_descriptor(conn_), POLLIN, 0},
                   {host_signals::ReadFd(), POLLIN, 0}};
  poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout_ms);
  readable_ = fds[0].revents != 0;
  if (fds[1].revents != 0) host_signals::Drain();
}

void X11Host::WarpPointer(int x, int y) {
  if (conn_ == nullptr) return;
  const Placement p = Place();
  xcb_warp_pointer(conn_, XCB_NONE, window_, 0, 0, 0, 0,
                   static_cast<int16_t>(p.left + x * p.scale_x + p.scale_x / 2),
                   static_cast<int16_t>(p.top + y * p.scale_y + p.scale_y / 2));
  xcb_flush(conn_);
}

void X11Host::Quit() {
  StopSignalWatch();
  if (conn_ == nullptr) return;
  for (auto& [key, cursor] : cursors_) xcb_free_cursor(conn_, cursor);
  cursors_.clear();
  for (xcb_generic_event_t* held : held_events_) std::free(held);
  held_events_.clear();
  xcb_destroy_window(conn_, window_);
  xcb_disconnect(conn_);
  conn_ = nullptr;
}

void X11Host::SetTitle(const std::string& title) {
  if (conn_ == nullptr || title == title_) return;  // a stroke sets the flag at every cell
  title_ = title;
  // WM_NAME is Latin-1 (older managers and tools read it); _NET_WM_NAME is the UTF-8 itself.
  const std::string latin1 = x11_keys::Latin1(title);
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<uint32_t>(latin1.size()), latin1.data());
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING,
                      8, static_cast<uint32_t>(latin1.size()), latin1.data());
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, net_wm_name_, utf8_string_, 8,
                      static_cast<uint32_t>(title.size()), title.data());
  xcb_flush(conn_);
}

// _NET_WM_ICON: for each size, width, height and the ARGB pixels, all as 32-bit cardinals.
void X11Host::SetIcon(const std::vector<WindowIcon>& sizes) {
  if (conn_ == nullptr) return;
  std::vector<uint32_t> data;
  for (const WindowIcon& icon : sizes) {
    if (icon.argb.size() != static_cast<size_t>(icon.size_px) * icon.size_px) continue;
    data.push_back(static_cast<uint32_t>(icon.size_px));
    data.push_back(static_cast<uint32_t>(icon.size_px));
    data.insert(data.end(), icon.argb.begin(), icon.argb.end());
  }
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, net_wm_icon_, XCB_ATOM_CARDINAL, 32,
                      static_cast<uint32_t>(data.size()), data.data());
  xcb_flush(conn_);
}

void X11Host::StartSignalWatch() {
  host_signals::Catch();
}

void X11Host::StopSignalWatch() {
  host_signals::Release();
}

std::unique_ptr<Host> OpenX11Host(const std::string& title, int width, int height,
                                  PixelAspect aspect, std::string& error) {
  auto host = std::make_unique<X11Host>();
  if (!host->Open(title, width, height, aspect, error)) return nullptr;
  return host;
}

}  // namespace platform
