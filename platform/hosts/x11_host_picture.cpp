// The X11 host's picture: the picture lives on the X server, the server scales it.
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
#include "platform/hosts/host_trace.h"
#include "platform/hosts/x11_host.h"

namespace platform {

namespace {
// Past every edge a window can have: a letterbox this large also covers a window that turns out
// larger at the same placement (a window manager's choice of size). Small enough that a
// rectangle's far edge (x + width) still fits the server's 16 bits: past them the server's record
// of what was drawn (its damage) comes out empty, and the software cursor, or a compositing
// manager, puts back what stood there before.
constexpr int kFar = 0x3FFF;
}  // namespace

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
    const int scale = wished_scale_.AtModeChange(ShownScale());  // in shaped pixels
    screen_w_ = w;
    screen_h_ = h;
    aspect_ = adapter.pixel_aspect();
    MakeScreenPixmap(w, h);
    FitWindowToScreen(scale);
    wished_scale_.Fitted(ShownScale());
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

}  // namespace platform
