// The X11 host's pointer: the program's arrow or hourglass as an X cursor, scaled with the
// window, so that moving the pointer redraws nothing.
#include "platform/hosts/x11_host.h"

namespace platform {

// Turns a pointer picture made of text rows into an X cursor and sets it on the window, with the
// blank cursor standing in when the picture is null. The picture is kept, so ApplyCursor can be
// run again at another scale without the caller handing it over again. CursorFor builds each
// cursor through XRender and stores it in cursors_. Without a connection or an ARGB format nothing
// changes and the result is false.
bool X11Host::SetHostPointer(const PointerPicture* picture) {
  if (conn_ == nullptr || argb_format_ == 0) return false;
  cursor_wanted_ = picture != nullptr;
  if (picture != nullptr) cursor_picture_ = *picture;
  ApplyCursor();
  xcb_flush(conn_);
  return true;
}

// A cursor from the pointer's picture at the window's scale: 'X' black, ' ' clear, any other
// character white, as the program would draw it into the screen.
xcb_cursor_t X11Host::CursorFor(const PointerPicture& picture, int scale_x, int scale_y) {
  std::string key;
  // The newline after each row keeps "ab","c" apart from "a","bc" in the key.
  for (const std::string& row : picture.rows) key += row + '\n';
  key += std::to_string(picture.hot_x) + "," + std::to_string(picture.hot_y);
  key += "@" + std::to_string(scale_x) + "x" + std::to_string(scale_y);
  const auto found = cursors_.find(key);
  if (found != cursors_.end()) return found->second;
  int w = 1;
  for (const std::string& row : picture.rows) w = std::max<int>(w, static_cast<int>(row.size()));
  const int h = std::max<int>(1, static_cast<int>(picture.rows.size()));
  const int cw = w * scale_x, ch = h * scale_y;
  std::vector<uint32_t> argb(static_cast<size_t>(cw) * ch, 0);
  for (int y = 0; y < ch; ++y) {
    const std::string& row = picture.rows[static_cast<size_t>(y / scale_y)];
    for (int x = 0; x < cw; ++x) {
      const size_t c = static_cast<size_t>(x / scale_x);
      // Rows shorter than the widest one stay clear on the right.
      if (c >= row.size() || row[c] == ' ') continue;
      argb[static_cast<size_t>(y) * cw + x] = row[c] == 'X' ? 0xFF000000u : 0xFFFFFFFFu;
    }
  }
  const xcb_pixmap_t pixmap = xcb_generate_id(conn_);
  xcb_create_pixmap(conn_, 32, pixmap, window_, static_cast<uint16_t>(cw),
                    static_cast<uint16_t>(ch));
  const xcb_gcontext_t gc = xcb_generate_id(conn_);
  // A graphics context only works on drawables of its own depth, so this 32-bit pixmap gets its
  // own.
  xcb_create_gc(conn_, gc, pixmap, 0, nullptr);
  xcb_put_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<uint16_t>(cw),
                static_cast<uint16_t>(ch), 0, 0, 0, 32, static_cast<uint32_t>(argb.size() * 4),
                reinterpret_cast<const uint8_t*>(argb.data()));
  const xcb_render_picture_t source = xcb_generate_id(conn_);
  xcb_render_create_picture(conn_, source, pixmap, argb_format_, 0, nullptr);
  const xcb_cursor_t cursor = xcb_generate_id(conn_);
  // The hot spot goes to the middle of its enlarged pixel: hot_x 3 at scale 3 gives 10, within
  // columns 9 to 11.
  xcb_render_create_cursor(conn_, cursor, source,
                           static_cast<uint16_t>(picture.hot_x * scale_x + scale_x / 2),
                           static_cast<uint16_t>(picture.hot_y * scale_y + scale_y / 2));
  // The server's cursor outlives the picture and pixmap it was made from.
  xcb_render_free_picture(conn_, source);
  xcb_free_gc(conn_, gc);
  xcb_free_pixmap(conn_, pixmap);
  cursors_[key] = cursor;
  return cursor;
}

void X11Host::ApplyCursor() {
  const xcb_cursor_t cursor =
      cursor_wanted_ ? CursorFor(cursor_picture_, Place().scale_x, Place().scale_y) : blank_cursor_;
  xcb_change_window_attributes(conn_, window_, XCB_CW_CURSOR, &cursor);
}

}  // namespace platform
