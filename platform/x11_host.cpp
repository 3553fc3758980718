// The native X11 window host, on XCB: the picture lives on the X server, the server scales it.
//
// How a frame gets to the window: Present takes the adapter's changed rectangles, turns just those
// from palette indices into pixels and uploads each at 1x
// into a server-side pixmap of the screen's size. XRender then composites the rectangle into the
// window through a nearest-neighbour scaling transform, so the client keeps the screen once,
// whatever the window's size, and an exposure, a resize or full screen costs no upload at all:
// the server composites from its own pixmap. The window has no background of its own, so the
// server never fills it: the host draws the picture and the black letterbox around it, the whole
// window only when the picture moved or changed size within it, else just what changed or what
// the server exposed. On a bare server a resize forgets what the window showed (nothing is
// copied: the host draws it again anyway); under a window manager, which resizes the window
// after the host drew it, the window keeps it (see KeepPictureOnResize).
// A small change (a cell painted) is also put straight into the window, scaled by the client,
// which the server draws sooner than a scaled composite.
//
// The pointer is an X cursor made from the program's pointer picture, scaled with the window, so
// moving it redraws nothing. Keys come from the core events' keycodes and modifier state by the
// core protocol's own rules (x11_host_keys.h). Waiting blocks in poll() on the X connection and on
// the signal pipe.
#include "platform/x11_host.h"

#include <poll.h>
#include <unistd.h>

#include "platform/host_signals.h"
#include "platform/host_trace.h"
#include "platform/private/window_hosts.h"

namespace platform {

namespace {
// Past every edge a window can have: a letterbox this large also covers a window that turns out
// larger at the same placement (a window manager's choice of size).
constexpr int kFar = 0x7FFF;
}  // namespace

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
  const int x = std::max(0, (screen_->width_in_pixels - window_w_) / 2);
  const int y = std::max(0, (screen_->height_in_pixels - window_h_) / 2);
  root_x_ = x;
  root_y_ = y;

  window_ = xcb_generate_id(conn_);
  const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                          XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                          XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                          XCB_EVENT_MASK_POINTER_MOTION;
  const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, XCB_GRAVITY_BIT_FORGET, events};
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
  const uint32_t pid = static_cast<uint32_t>(getpid());
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, net_wm_pid_, XCB_ATOM_CARDINAL, 32, 1,
                      &pid);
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

// The pixmap is made once as large as the largest screen of the emulated adapters (720x480
// covers every mode), so a mode change reuses it: a fresh pixmap's memory costs the server more
// to touch the first time than the upload itself.
void X11Host::MakeScreenPixmap(int width, int height) {
  need_full_upload_ = true;
  if (pixmap_ != 0 && width <= pixmap_w_ && height <= pixmap_h_) return;
  constexpr int kLargestScreenW = 720, kLargestScreenH = 480;
  pixmap_w_ = std::max({width, pixmap_w_, kLargestScreenW});
  pixmap_h_ = std::max({height, pixmap_h_, kLargestScreenH});
  FreeScreenPixmap();
  pixmap_ = xcb_generate_id(conn_);
  xcb_create_pixmap(conn_, depth_, pixmap_, window_, static_cast<uint16_t>(pixmap_w_),
                    static_cast<uint16_t>(pixmap_h_));
  pixmap_picture_ = xcb_generate_id(conn_);
  xcb_render_create_picture(conn_, pixmap_picture_, pixmap_, window_format_, 0, nullptr);
  static const char kNearest[] = "nearest";
  xcb_render_set_picture_filter(conn_, pixmap_picture_, sizeof kNearest - 1, kNearest, 0, nullptr);
  applied_scale_x_ = applied_scale_y_ = 0;
}

void X11Host::FreeScreenPixmap() {
  if (pixmap_picture_ != 0) xcb_render_free_picture(conn_, pixmap_picture_);
  if (pixmap_ != 0) xcb_free_pixmap(conn_, pixmap_);
  pixmap_picture_ = 0;
  pixmap_ = 0;
}

// The largest whole scale of the shaped pixels that the window holds; a window too small for
// even one shows square pixels instead.
X11Host::Placement X11Host::Place() const {
  const int sw = std::max(screen_w_, 1), sh = std::max(screen_h_, 1);
  Placement p;
  const int shaped = std::min(window_w_ / (sw * aspect_.x), window_h_ / (sh * aspect_.y));
  if (shaped >= 1) {
    p.scale_x = shaped * aspect_.x;
    p.scale_y = shaped * aspect_.y;
  } else {
    p.scale_x = p.scale_y = std::max(1, std::min(window_w_ / sw, window_h_ / sh));
  }
  p.width = screen_w_ * p.scale_x;
  p.height = screen_h_ * p.scale_y;
  p.left = std::max(0, (window_w_ - p.width) / 2);
  p.top = std::max(0, (window_h_ - p.height) / 2);
  return p;
}

// The source picture's transform maps window pixels to screen pixels: whole-number scales.
void X11Host::ApplyScale() {
  const Placement p = Place();
  if (p.scale_x == applied_scale_x_ && p.scale_y == applied_scale_y_) return;
  applied_scale_x_ = p.scale_x;
  applied_scale_y_ = p.scale_y;
  const xcb_render_transform_t transform = {
      Fixed(1.0 / p.scale_x), 0, 0, 0, Fixed(1.0 / p.scale_y), 0, 0, 0, Fixed(1)};
  xcb_render_set_picture_transform(conn_, pixmap_picture_, transform);
  ApplyCursor();  // the cursor grows with the picture
}

// Turns one rectangle of the screen into pixels and sends it to the pixmap in strips of at most
// kUploadPixels, converted one strip at a time into one small buffer: the client keeps no
// picture of its own, and a strip that size costs the server's copy no more than a big one.
void X11Host::Upload(const VideoAdapter& adapter, const Rect& rect) {
  const int w = rect.x2 - rect.x1 + 1;
  const uint32_t row_bytes = static_cast<uint32_t>(w) * 4;
  const int rows_fit = static_cast<int>(std::min<uint32_t>(kUploadPixels / static_cast<uint32_t>(w),
                                                           (max_request_bytes_ - 64) / row_bytes));
  const int rows_per_request = std::max(1, rows_fit);
  for (int y = rect.y1; y <= rect.y2; y += rows_per_request) {
    const int h = std::min(rows_per_request, rect.y2 - y + 1);
    // A row wider than a strip (a very wide screen) goes up a piece at a time.
    for (int x = rect.x1; x <= rect.x2; x += static_cast<int>(kUploadPixels)) {
      const int piece_w = std::min(static_cast<int>(kUploadPixels), rect.x2 - x + 1);
      adapter.RenderScaled(Rect{x, y, x + piece_w - 1, y + h - 1}, 1, 1, upload_.data(), piece_w);
      xcb_put_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap_, gc_, static_cast<uint16_t>(piece_w),
                    static_cast<uint16_t>(h), static_cast<int16_t>(x), static_cast<int16_t>(y), 0,
                    depth_, static_cast<uint32_t>(piece_w * h) * 4,
                    reinterpret_cast<const uint8_t*>(upload_.data()));
    }
  }
}

// A small change (a cell, a pointer's worth) goes straight into the window, scaled here: the
// server draws an image at once, where a scaled composite costs it tens of microseconds of
// setting up after an idle spell. It must fit the one strip buffer, whatever the window's scale.
bool X11Host::PutScaled(const VideoAdapter& adapter, const Rect& rect) {
  const Placement p = Place();
  const int w = (rect.x2 - rect.x1 + 1) * p.scale_x, h = (rect.y2 - rect.y1 + 1) * p.scale_y;
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  if (bytes > sizeof upload_ || bytes + 64 > max_request_bytes_) return false;
  adapter.RenderScaled(rect, p.scale_x, p.scale_y, upload_.data(), w);
  xcb_put_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<uint16_t>(w),
                static_cast<uint16_t>(h), static_cast<int16_t>(p.left + rect.x1 * p.scale_x),
                static_cast<int16_t>(p.top + rect.y1 * p.scale_y), 0, depth_,
                static_cast<uint32_t>(bytes), reinterpret_cast<const uint8_t*>(upload_.data()));
  return true;
}

// Composites a rectangle of the screen into the window at the window's scale.
void X11Host::Show(const Rect& r) {
  const Placement p = Place();
  ApplyScale();
  xcb_render_composite(conn_, XCB_RENDER_PICT_OP_SRC, pixmap_picture_, XCB_NONE, window_picture_,
                       static_cast<int16_t>(r.x1 * p.scale_x),
                       static_cast<int16_t>(r.y1 * p.scale_y), 0, 0,
                       static_cast<int16_t>(p.left + r.x1 * p.scale_x),
                       static_cast<int16_t>(p.top + r.y1 * p.scale_y),
                       static_cast<uint16_t>((r.x2 - r.x1 + 1) * p.scale_x),
                       static_cast<uint16_t>((r.y2 - r.y1 + 1) * p.scale_y));
}

// A window manager resizes the window when it sees fit, often after the host has drawn it at the
// size it asked for: there the window keeps what stands at its top left and the server exposes
// only what it gained. Without one the host's own resize is done before the drawing, and
// keeping the old picture would only make the server copy it when the window moves.
void X11Host::KeepPictureOnResize(bool keep) {
  const uint32_t gravity = keep ? XCB_GRAVITY_NORTH_WEST : XCB_GRAVITY_BIT_FORGET;
  xcb_change_window_attributes(conn_, window_, XCB_CW_BIT_GRAVITY, &gravity);
}

uint32_t X11Host::FillLetterbox(const Rect& area) {
  const Placement p = Place();
  const Rect picture{p.left, p.top, p.left + p.width - 1, p.top + p.height - 1};
  // The letterbox: the bands above and below the picture, and beside it.
  const Rect bands[] = {{0, 0, kFar, p.top - 1},
                        {0, picture.y2 + 1, kFar, kFar},
                        {0, p.top, p.left - 1, picture.y2},
                        {picture.x2 + 1, p.top, kFar, picture.y2}};
  xcb_rectangle_t black[std::size(bands)];
  uint16_t count = 0;
  for (const Rect& band : bands) {
    const Rect c = Intersect(band, area);
    if (c.Empty()) continue;
    black[count++] = {static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1),
                      static_cast<uint16_t>(c.width()), static_cast<uint16_t>(c.height())};
  }
  if (count == 0) return 0;
  const xcb_render_color_t kBlack = {0, 0, 0, 0xFFFF};
  return xcb_render_fill_rectangles(conn_, XCB_RENDER_PICT_OP_SRC, window_picture_, kBlack, count,
                                    black)
      .sequence;
}

uint32_t X11Host::ShowWindowArea(int x, int y, int w, int h) {
  const Placement p = Place();
  ApplyScale();
  const Rect area{x, y, x + w - 1, y + h - 1};
  const Rect picture{p.left, p.top, p.left + p.width - 1, p.top + p.height - 1};
  const uint32_t first = FillLetterbox(area);
  const Rect shown = Intersect(picture, area);
  if (shown.Empty()) return first;
  const uint32_t sequence =
      xcb_render_composite(
          conn_, XCB_RENDER_PICT_OP_SRC, pixmap_picture_, XCB_NONE, window_picture_,
          static_cast<int16_t>(shown.x1 - p.left), static_cast<int16_t>(shown.y1 - p.top), 0, 0,
          static_cast<int16_t>(shown.x1), static_cast<int16_t>(shown.y1),
          static_cast<uint16_t>(shown.width()), static_cast<uint16_t>(shown.height()))
          .sequence;
  return first != 0 ? first : sequence;
}

void X11Host::ShowWholeWindow() {
  HostTrace("draw-window", window_w_, window_h_);
  whole_drawn_sequence_ = ShowWindowArea(0, 0, kFar, kFar);
  shown_ = Place();
}

// An event carries the sequence number of the last request the server had done when it sent
// it: one sent before the whole window's drawing began asks for nothing that drawing left out.
bool X11Host::DrawnSince(const xcb_generic_event_t& event) const {
  return whole_drawn_sequence_ != 0 &&
         static_cast<int32_t>(event.full_sequence - whole_drawn_sequence_) < 0;
}

void X11Host::TraceDrawn() {
  if (!HostTraceOn()) return;
  std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
  HostTrace("drawn", window_w_, window_h_);
}

void X11Host::Present(VideoAdapter& adapter) {
  if (conn_ == nullptr) return;
  DamageList changed = adapter.TakeChanges();
  const int w = adapter.visible_width(), h = adapter.visible_height();
  if (w != screen_w_ || h != screen_h_ || !(adapter.pixel_aspect() == aspect_)) {
    const int scale = std::max(1, Place().scale_x / aspect_.x);  // in shaped pixels
    screen_w_ = w;
    screen_h_ = h;
    aspect_ = adapter.pixel_aspect();
    MakeScreenPixmap(w, h);
    FitWindowToScreen(scale);
  }
  if (need_full_upload_) {
    changed.Clear();
    changed.Add(Rect{0, 0, w - 1, h - 1});
  }
  if (changed.Empty()) return;
  HostTrace(need_full_upload_ ? "redraw-full" : "redraw", window_w_, window_h_);
  need_full_upload_ = false;
  for (const Rect& rect : changed) Upload(adapter, rect);
  // Before the first exposure the window shows nothing yet; the exposure draws it all. Where
  // the picture moved or changed size within the window, the window is drawn whole.
  if (exposed_) {
    if (Place() == shown_) {
      // A small change goes straight in as a scaled image, a larger one is composited.
      for (const Rect& rect : changed) {
        if (!PutScaled(adapter, rect)) Show(rect);
      }
    } else {
      ShowWholeWindow();
    }
  }
  xcb_flush(conn_);
  if (exposed_) TraceDrawn();
}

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

// WM_NORMAL_HINTS: the position is the program's, the window no smaller than the screen.
void X11Host::SetSizeHints(int x, int y, int min_w, int min_h) {
  uint32_t hints[18] = {};
  hints[0] = 1u << 2 | 1u << 4;  // PPosition, PMinSize
  hints[1] = static_cast<uint32_t>(x);
  hints[2] = static_cast<uint32_t>(y);
  hints[5] = static_cast<uint32_t>(min_w);
  hints[6] = static_cast<uint32_t>(min_h);
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS,
                      XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
}

// Asks for a w x h window with the middle of the one at (from_x, from_y), from_w x from_h,
// kept on the desktop, no smaller than the screen it shows.
void X11Host::PlaceWindow(int from_x, int from_y, int from_w, int from_h, int w, int h) {
  const int desk_w = screen_->width_in_pixels, desk_h = screen_->height_in_pixels;
  const int x = std::clamp(from_x + (from_w - w) / 2, 0, std::max(0, desk_w - w));
  const int y = std::clamp(from_y + (from_h - h) / 2, 0, std::max(0, desk_h - h));
  SetSizeHints(x, y, screen_w_, screen_h_);
  MoveResize(x, y, w, h);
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
    // The server went away: as a window manager's close would, ask the program to end.
    InputEvent e;
    e.kind = InputKind::CloseRequested;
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
  xcb_destroy_window(conn_, window_);
  xcb_disconnect(conn_);
  conn_ = nullptr;
}

void X11Host::SetTitle(const std::string& title) {
  if (conn_ == nullptr || title == title_) return;  // a stroke sets the flag at every cell
  title_ = title;
  const auto length = static_cast<uint32_t>(title.size());
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      length, title.data());
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, net_wm_name_, utf8_string_, 8, length,
                      title.data());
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
