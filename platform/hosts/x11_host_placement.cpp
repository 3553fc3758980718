// The X11 host's window on the desktop: its size for the screen it shows, where it stands across
// a mode change (its middle kept, on the desktop), the size hints, and full screen with or without
// a window manager that does it.
#include "platform/hosts/x11_host.h"

namespace platform {

void X11Host::WindowSizeFor(int scale, int& width, int& height) const {
  const int desk_w = screen_->width_in_pixels, desk_h = screen_->height_in_pixels;
  const int shaped_w = screen_w_ * aspect_.x, shaped_h = screen_h_ * aspect_.y;
  if (shaped_w > desk_w || shaped_h > desk_h) {
    width = screen_w_;
    height = screen_h_;
    return;
  }
  while (scale > 1 && (scale * shaped_w > desk_w || scale * shaped_h > desk_h)) --scale;
  width = shaped_w * scale;
  height = shaped_h * scale;
}

// After a mode change the window takes the new screen size at the scale it shows now, keeping
// its middle where it was and staying on the desktop; full screen stays full screen. The window
// is drawn at once at the size asked for; a window manager's other answer comes as a
// ConfigureNotify, and the window is drawn again only if that moves the picture.
void X11Host::FitWindowToScreen(int scale) {
  if (full_screen_) return;
  int new_w = 0, new_h = 0;
  WindowSizeFor(scale, new_w, new_h);
  if (new_w == window_w_ && new_h == window_h_) return;
  int x = 0, y = 0;
  RootPosition(x, y);
  PlaceWindow(x, y, window_w_, window_h_, new_w, new_h);
  window_w_ = new_w;
  window_h_ = new_h;
}

// WM_NORMAL_HINTS: the position is the program's, the window no smaller than the screen. The
// position is the window's own, not its frame's (static gravity): the host asks for where the
// window itself is to stand, around the middle it had, and a manager that framed it would
// otherwise put the frame there and the window down and right by the frame's size.
void X11Host::SetSizeHints(int x, int y, int min_w, int min_h) {
  constexpr uint32_t kStaticGravity = 10;
  uint32_t hints[18] = {};
  hints[0] = 1u << 2 | 1u << 4 | 1u << 9;  // PPosition, PMinSize, PWinGravity
  hints[1] = static_cast<uint32_t>(x);
  hints[2] = static_cast<uint32_t>(y);
  hints[5] = static_cast<uint32_t>(min_w);
  hints[6] = static_cast<uint32_t>(min_h);
  hints[17] = kStaticGravity;
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS,
                      XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
}

// Asks for a w x h window with the middle of the one at (from_x, from_y), from_w x from_h,
// kept on the desktop, no smaller than the screen it shows.
void X11Host::PlaceWindow(int from_x, int from_y, int from_w, int from_h, int w, int h) {
  const UsableArea usable = Usable();
  const int x1 = usable.x + usable.left, y1 = usable.y + usable.top;
  const int x = std::clamp(from_x + (from_w - w) / 2, x1,
                           std::max(x1, usable.x + usable.w - usable.right - w));
  const int y = std::clamp(from_y + (from_h - h) / 2, y1,
                           std::max(y1, usable.y + usable.h - usable.bottom - h));
  SetSizeHints(x, y, screen_w_, screen_h_);
  MoveResize(x, y, w, h);
}

// Where a window and its frame may stand: the desktop without the panels and toolbars that a
// window manager keeps free (_NET_WORKAREA), and the frame it put around this window
// (_NET_FRAME_EXTENTS); the whole desktop and no frame where it says neither.
X11Host::UsableArea X11Host::Usable() {
  UsableArea usable{0, 0, screen_->width_in_pixels, screen_->height_in_pixels, 0, 0, 0, 0};
  if (net_workarea_ == 0) net_workarea_ = Atom("_NET_WORKAREA");
  if (net_frame_extents_ == 0) net_frame_extents_ = Atom("_NET_FRAME_EXTENTS");
  const auto area_cookie =
      xcb_get_property(conn_, 0, screen_->root, net_workarea_, XCB_ATOM_CARDINAL, 0, 4);
  const auto frame_cookie =
      xcb_get_property(conn_, 0, window_, net_frame_extents_, XCB_ATOM_CARDINAL, 0, 4);
  xcb_get_property_reply_t* area = xcb_get_property_reply(conn_, area_cookie, nullptr);
  xcb_get_property_reply_t* frame = xcb_get_property_reply(conn_, frame_cookie, nullptr);
  if (area != nullptr && xcb_get_property_value_length(area) == 16) {
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(area));
    if (v[2] > 0 && v[3] > 0) {
      usable.x = static_cast<int>(v[0]);
      usable.y = static_cast<int>(v[1]);
      usable.w = static_cast<int>(v[2]);
      usable.h = static_cast<int>(v[3]);
    }
  }
  if (frame != nullptr && xcb_get_property_value_length(frame) == 16) {
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(frame));
    usable.left = static_cast<int>(v[0]);
    usable.right = static_cast<int>(v[1]);
    usable.top = static_cast<int>(v[2]);
    usable.bottom = static_cast<int>(v[3]);
  }
  std::free(area);
  std::free(frame);
  return usable;
}

void X11Host::MoveResize(int x, int y, int w, int h) {
  const uint32_t geometry[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                               static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
  xcb_configure_window(conn_, window_,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       geometry);
}

void X11Host::RootPosition(int& x, int& y) {
  if (root_position_known_) {
    x = root_x_;
    y = root_y_;
    return;
  }
  x = y = 0;
  xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
      conn_, xcb_translate_coordinates(conn_, window_, screen_->root, 0, 0), nullptr);
  if (at != nullptr) {
    x = at->dst_x;
    y = at->dst_y;
    std::free(at);
  }
}

bool X11Host::WindowManagerDoesFullScreen() {
  const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      conn_, xcb_get_property(conn_, 0, screen_->root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
  const bool have_wm = reply != nullptr && xcb_get_property_value_length(reply) == 4;
  std::free(reply);
  if (!have_wm) return false;
  const xcb_atom_t fullscreen = Atom("_NET_WM_STATE_FULLSCREEN");
  reply = xcb_get_property_reply(
      conn_,
      xcb_get_property(conn_, 0, screen_->root, Atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096),
      nullptr);
  bool supported = false;
  if (reply != nullptr) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int n = xcb_get_property_value_length(reply) / 4;
    supported = std::find(atoms, atoms + n, fullscreen) != atoms + n;
    std::free(reply);
  }
  return supported;
}

// Alt+Enter. With a window manager that knows _NET_WM_STATE_FULLSCREEN it is asked; without
// one (a bare X server) the window itself covers the screen and goes back afterwards. Either
// way the picture is placed by the size the server reports, so it stays whole and centred.
void X11Host::ToggleFullScreen() {
  full_screen_ = !full_screen_;
  if (full_screen_) {
    RootPosition(saved_x_, saved_y_);
    saved_w_ = window_w_;
    saved_h_ = window_h_;
    saved_screen_w_ = screen_w_;
    saved_screen_h_ = screen_h_;
    saved_scale_ = std::max(1, Place().scale_x / std::max(1, aspect_.x));
  }
  // A mode change while full screen: the window comes back at the scale it had, sized for the
  // picture it shows now, around the same middle.
  const auto back_to_window = [this] {
    if (screen_w_ == saved_screen_w_ && screen_h_ == saved_screen_h_) {
      MoveResize(saved_x_, saved_y_, saved_w_, saved_h_);
      return;
    }
    int w = 0, h = 0;
    WindowSizeFor(saved_scale_, w, h);
    PlaceWindow(saved_x_, saved_y_, saved_w_, saved_h_, w, h);
  };
  if (WindowManagerDoesFullScreen()) {
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window_;
    message.type = Atom("_NET_WM_STATE");
    message.data.data32[0] = full_screen_ ? 1 : 0;
    message.data.data32[1] = Atom("_NET_WM_STATE_FULLSCREEN");
    message.data.data32[3] = 1;
    xcb_send_event(conn_, 0, screen_->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // The manager puts back the size the window had; after a mode change that is the old
    // picture's, so the size for this one is asked for after the state change.
    const bool screen_changed = screen_w_ != saved_screen_w_ || screen_h_ != saved_screen_h_;
    if (!full_screen_ && screen_changed) back_to_window();
  } else {
    if (full_screen_) {
      MoveResize(0, 0, screen_->width_in_pixels, screen_->height_in_pixels);
    } else {
      back_to_window();
    }
    const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(conn_, window_, XCB_CONFIG_WINDOW_STACK_MODE, above);
  }
  xcb_flush(conn_);
}

}  // namespace platform
