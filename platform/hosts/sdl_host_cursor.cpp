// The SDL host's pointer: the program's arrow or hourglass as a colour cursor, scaled with
// the window, so that moving the pointer redraws nothing.
#include "platform/hosts/sdl_host.h"

namespace platform {

bool SdlHost::SetHostPointer(const PointerPicture* picture) {
  if (window_ == nullptr) return false;
  cursor_wanted_ = picture != nullptr;
  if (picture != nullptr &&
      (picture->rows != cursor_picture_.rows || picture->hot_x != cursor_picture_.hot_x ||
       picture->hot_y != cursor_picture_.hot_y)) {
    cursor_picture_ = *picture;
    cursor_scale_x_ = 0;  // made again
  }
  ApplyCursor();
  return true;
}

// A colour cursor from the pointer's picture at the window's scale: 'X' black, ' ' clear, any
// other character white, as the program would draw it into the screen.
void SdlHost::ApplyCursor() {
  if (!cursor_wanted_) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  const Placement p = Place();
  if (cursor_ == nullptr || p.scale_x != cursor_scale_x_ || p.scale_y != cursor_scale_y_) {
    int w = 1;
    for (const std::string& row : cursor_picture_.rows) w = std::max<int>(w, row.size());
    const int h = std::max<int>(1, cursor_picture_.rows.size());
    const int cw = w * p.scale_x, ch = h * p.scale_y;
    std::vector<uint32_t> argb(static_cast<size_t>(cw) * ch, 0);
    for (int y = 0; y < ch; ++y) {
      const std::string& row = cursor_picture_.rows[static_cast<size_t>(y / p.scale_y)];
      for (int x = 0; x < cw; ++x) {
        const size_t c = static_cast<size_t>(x / p.scale_x);
        if (c >= row.size() || row[c] == ' ') continue;
        argb[static_cast<size_t>(y) * cw + x] = row[c] == 'X' ? 0xFF000000u : 0xFFFFFFFFu;
      }
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), cw, ch, 32, cw * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    SDL_Cursor* made =
        SDL_CreateColorCursor(surface, cursor_picture_.hot_x * p.scale_x + p.scale_x / 2,
                              cursor_picture_.hot_y * p.scale_y + p.scale_y / 2);
    SDL_FreeSurface(surface);
    if (made == nullptr) return;
    SDL_SetCursor(made);
    if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
    cursor_ = made;
    cursor_scale_x_ = p.scale_x;
    cursor_scale_y_ = p.scale_y;
  }
  SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace platform
