// The toolkit object: start and exit, frames and their compositor, the software pointer, the
// drawing helpers, click areas, buttons, windows and the event pass.
//
// The event pass: pump the host's input (the machine stops after each button change, so every
// pass sees every press and release), act on Ctrl-C / Ctrl-Break / interrupts and the window's
// close button, give each key to the input hooks, then the global key clicks, then (under
// /NOMOUSE) the keyboard pointer; give the mouse to the input hooks, then start a right-button
// drag of the movable frame under the pointer or run the newest click area there; present when
// anything changed.
#include "toolkit/toolkit_object.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ostream>

#include "platform/dos_files.h"
#include "platform/palette.h"

namespace toolkit {

namespace {

using namespace platform::colours;
constexpr int kPointerStepPx = 4, kPointerBigStepPx = 20;

// The pointer shapes: 'X' black, '.' white, blank transparent. Hot spot at (hot_x, hot_y).
struct PointerImage {
  int hot_x, hot_y;
  const char* rows[16];
};
constexpr PointerImage kArrow = {
    0,
    0,
    {".", "..", ".X.", ".XX.", ".XXX.", ".XXXX.", ".XXXXX.", ".XXXXXX.", ".XXXXXXX.", ".XXXXXXXX.",
     ".XXXXX.....", ".XX.XX.", ".X. .XX.", "..  .XX.", "     .XX.", "     ...."}};
constexpr PointerImage kHourglass = {
    6,
    7,
    {".............", ".XXXXXXXXXXX.", "..X.......X..", " .X.......X. ", " .XX.XXX.XX. ",
     "  .XX.X.XX.  ", "   .XX.XX.   ", "    .XXX.    ", "   .XX.XX.   ", "  .XX...XX.  ",
     " .XX..X..XX. ", " .X..XXX..X. ", " .X.XXXXX.X. ", "..XXXXXXXXX..", ".XXXXXXXXXXX.",
     "............."}};

const PointerImage& ImageOf(PointerShape shape) {
  return shape == PointerShape::Hourglass ? kHourglass : kArrow;
}

// One place to draw into: a frame's bitmap or the desktop, with the rectangle it may touch.
struct Surface {
  uint8_t* pixels;
  Rect rect;  // absolute position of the bitmap
  Rect clip;  // absolute, within rect and the screen
  void Plot(int x, int y, uint8_t colour) const {
    if (!clip.Contains(x, y)) return;
    pixels[(y - rect.y1) * (rect.x2 - rect.x1 + 1) + (x - rect.x1)] = colour;
  }
};

}  // namespace

// ---- Construction, start, exit --------------------------------------------------------------

Toolkit::Toolkit(platform::Machine& machine, ExitBehaviour exit_behaviour, std::ostream& out)
    : machine_(machine), exit_behaviour_(exit_behaviour), out_(out) {
  draw_.font = &kBuiltInFont14;
  if (machine_.adapter().ServesGraphics16()) {
    screen_width_ = machine_.adapter().graphics_width();
    screen_height_ = machine_.adapter().graphics_height();
  }
  draw_.region = Rect{0, 0, LastX(), LastY()};
}

Toolkit::~Toolkit() = default;

void Toolkit::SetCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!argv[i]) continue;
    std::string upper = argv[i];
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.find("/NOMOUSE") != std::string::npos) {
      for (char* p = argv[i]; *p; ++p) *p = ' ';
      keyboard_pointer_ = true;
    }
  }
}

void Toolkit::Start() {
  platform::VideoAdapter& adapter = machine_.adapter();
  if (!adapter.ServesGraphics16()) {
    out_ << "Graphics adapter not supported: an EGA or VGA adapter is needed.\n";
    out_.flush();
    ended_ = true;
    if (exit_behaviour_ == ExitBehaviour::Throw) throw ProgramEnded{1};
    std::exit(1);
  }
  adapter.SetMode(platform::VideoMode::Graphics);
  screen_width_ = adapter.graphics_width();
  screen_height_ = adapter.graphics_height();
  draw_.region = Rect{0, 0, LastX(), LastY()};
  if (keyboard_pointer_) {
    // The keys move the pointer from the middle of the screen, where it is easy to find.
    machine_.set_mouse_enabled(false);
    machine_.SetPointer(screen_width_ / 2, screen_height_ / 2, false);
  }
  DrawDesktop();
  composed_.assign(static_cast<size_t>(screen_width_) * screen_height_, 0);
  started_ = true;
  Damage(Rect{0, 0, LastX(), LastY()});
  pointer_dirty_ = true;
  drawn_pointer_ = kEmptyRect;
  Present();
}

void Toolkit::DrawDesktop() {
  desktop_.assign(static_cast<size_t>(screen_width_) * screen_height_, 0);
  const DesktopSettings& s = desktop_settings_;
  const uint8_t colour = static_cast<uint8_t>(s.colour & 15);
  for (int y = 0; y < screen_height_; ++y) {
    uint8_t* row = &desktop_[static_cast<size_t>(y) * screen_width_];
    const uint8_t bits = s.pattern[y % 8];
    for (int x = 0; x < screen_width_; ++x) {
      const bool set = !s.pattern_on || ((bits >> (7 - x % 8)) & 1);
      row[x] = set ? colour : 0;
    }
  }
}

int Toolkit::Exit() {
  ended_ = true;
  if (machine_.adapter().mode() != platform::VideoMode::Text) {
    machine_.adapter().SetMode(platform::VideoMode::Text);
  }
  machine_.host().Quit();
  out_ << "BYE...\n";
  out_.flush();
  if (exit_behaviour_ == ExitBehaviour::Throw) throw ProgramEnded{0};
  std::exit(0);
}

// ---- The event pass -------------------------------------------------------------------------

void Toolkit::CheckInterrupts(bool nested) {
  if (machine_.TakeInterrupt()) Exit();
  if (machine_.TakeCloseRequest()) close_pending_ = true;
  // The close handler (the editor's Exit command) may open boxes: it waits for a full pass, not
  // the middle of a button press.
  if (!close_pending_ || nested) return;
  close_pending_ = false;
  if (close_handler_) {
    close_handler_(nullptr, nullptr);
  } else {
    Exit();
  }
}

static bool IsBreakKey(const platform::KeyPress& key) {
  if (key.key == platform::Key::Break) return true;
  return key.key == platform::Key::Char && key.ctrl && (key.ch == 'c' || key.ch == 'C');
}

void Toolkit::RunPass() {
  RunPassReportingInput();
}

bool Toolkit::RunPassReportingInput() {
  bool took = false;
  if (keyboard_release_pending_) {
    keyboard_buttons_ &= ~1;
    keyboard_release_pending_ = false;
    took = true;
  }
  took |= machine_.Pump();
  CheckInterrupts(false);
  while (machine_.KeyWaiting()) {
    took = true;
    HandleKey(machine_.ReadKey());
  }
  DispatchMouse();
  previous_buttons_ = Buttons();
  if (close_pending_) CheckInterrupts(false);  // a close that came during a press
  Present();
  return took;
}

void Toolkit::RunLoop() {
  for (;;) {
    // A pass that took input may have left more behind (the machine stops at button changes),
    // so only an idle pass waits. Nothing here changes with time alone: input, a window close
    // and the signals all wake the host's wait, so it needs no timeout.
    if (!RunPassReportingInput() && !keyboard_release_pending_) {
      machine_.host().WaitForInput(-1);
    }
  }
}

void Toolkit::HandleKey(const platform::KeyPress& key) {
  if (IsBreakKey(key)) Exit();
  if (AskHooks(&InputHook::key, key)) return;
  if (key.key != platform::Key::None) {
    for (auto it = global_keys_.rbegin(); it != global_keys_.rend(); ++it) {
      if (it->key != key.key) continue;
      if (key.key == platform::Key::Char && std::tolower(static_cast<unsigned char>(it->ch)) !=
                                                std::tolower(static_cast<unsigned char>(key.ch))) {
        continue;
      }
      if (it->frame && it->frame->frozen) continue;
      GlobalKey entry = *it;
      if (entry.handler) {
        entry.handler(entry.frame, entry.area);
      } else if (entry.frame && entry.frame->on_key_click) {
        auto on_key = entry.frame->on_key_click;
        on_key(key.key, key.ch);
      }
      return;
    }
  }
  if (keyboard_pointer_) KeyboardPointerKey(key);
}

// Newest first, until one consumes the input. A hook may push or remove hooks (a menu entry
// that opens a dialog), so each one is looked up again before it is asked, and the function is
// copied, since asking may remove it.
template <class Input>
bool Toolkit::AskHooks(std::function<bool(const Input&)> InputHook::*which, const Input& input) {
  std::vector<HookId> ids;
  for (auto it = hooks_.rbegin(); it != hooks_.rend(); ++it) ids.push_back(it->id);
  for (HookId id : ids) {
    auto found =
        std::find_if(hooks_.begin(), hooks_.end(), [id](const HookEntry& e) { return e.id == id; });
    if (found == hooks_.end() || !(found->hook.*which)) continue;
    auto hook = found->hook.*which;
    if (hook(input)) return true;
  }
  return false;
}

bool Toolkit::KeyboardPointerKey(const platform::KeyPress& key) {
  const int step = key.shift ? kPointerBigStepPx : kPointerStepPx;
  int dx = 0, dy = 0;
  switch (key.key) {
    case platform::Key::Left:
      dx = -step;
      break;
    case platform::Key::Right:
      dx = step;
      break;
    case platform::Key::Up:
      dy = -step;
      break;
    case platform::Key::Down:
      dy = step;
      break;
    case platform::Key::Space:
    case platform::Key::Enter:
      keyboard_buttons_ |= 1;
      ++keyboard_presses_[0];
      keyboard_release_pending_ = true;
      return true;
    default:
      return false;
  }
  MovePointer(machine_.pointer_x() + dx, machine_.pointer_y() + dy);
  return true;
}

void Toolkit::DispatchMouse() {
  MouseState mouse{machine_.pointer_x(), machine_.pointer_y(), Buttons(), previous_buttons_};
  if (AskHooks(&InputHook::mouse, mouse)) return;
  Frame* top = FrameAt(mouse.x, mouse.y);
  if (!top || top->frozen) return;
  if (mouse.RightWentDown() && !(mouse.buttons & 1) && top->movable) {
    DragFrame(*top);
    return;
  }
  if (mouse.LeftWentDown() && top->window && top->window->resize_handle &&
      ResizeHandleRect(*top).Contains(mouse.x, mouse.y)) {
    ResizeWindow(*top->window);
    return;
  }
  const int rx = mouse.x - top->rect.x1, ry = mouse.y - top->rect.y1;
  for (auto it = top->areas.rbegin(); it != top->areas.rend(); ++it) {
    ClickArea& area = **it;
    if (!area.enabled || !area.rect.Contains(rx, ry)) continue;
    if ((area.hover == Hover::On || (mouse.buttons & 1)) && area.handler) {
      area.handler(top, &area);
    }
    return;  // the newest area under the pointer wins, whether it ran or not
  }
}

void Toolkit::NestedWait() {
  Present();
  if (keyboard_release_pending_) {
    keyboard_buttons_ &= ~1;
    keyboard_release_pending_ = false;
    return;
  }
  if (!machine_.Pump()) {
    if (nested_wait_hook_) {
      nested_wait_hook_();
    } else {
      machine_.host().WaitForInput(-1);
    }
    machine_.Pump();
  }
  CheckInterrupts(true);
  // Keys wait for the next full pass, except the ones that end the program or, under /NOMOUSE,
  // drive the pointer.
  std::vector<platform::KeyPress> kept;
  while (machine_.KeyWaiting()) {
    platform::KeyPress key = machine_.ReadKey();
    if (IsBreakKey(key)) Exit();
    if (keyboard_pointer_ && key.text.empty() && KeyboardPointerKey(key)) continue;
    kept.push_back(key);
  }
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) machine_.PushBackKey(*it);
}

void Toolkit::DragFrame(Frame& frame) {
  const int offset_x = machine_.pointer_x() - frame.rect.x1;
  const int offset_y = machine_.pointer_y() - frame.rect.y1;
  Frame* dragged = &frame;
  while (Buttons() & 2) {
    NestedWait();
    if (!IsFrame(dragged)) return;
    int x = machine_.pointer_x() - offset_x, y = machine_.pointer_y() - offset_y;
    // Keep the frame on the screen where it fits, as the placement rule does.
    x = std::max(0, std::min(x, LastX() - (dragged->width() - 1)));
    y = std::max(0, std::min(y, LastY() - (dragged->height() - 1)));
    if (x != dragged->rect.x1 || y != dragged->rect.y1) MoveFrameTo(*dragged, x, y);
  }
  previous_buttons_ = Buttons();
}

int Toolkit::TrackButton(ClickArea& area) {
  Frame* frame = area.frame;
  ClickArea* tracked = &area;
  auto still_there = [&] {
    if (!IsFrame(frame)) return false;
    for (auto& a : frame->areas) {
      if (a.get() == tracked) return true;
    }
    return false;
  };
  DrawButton(area, ButtonLook::Pressed);
  for (;;) {
    if (!still_there()) return 0;
    const Rect abs = ClickAreaRect(tracked);
    if (!abs.Contains(machine_.pointer_x(), machine_.pointer_y())) {
      DrawButton(*tracked, ButtonLook::Raised);
      Present();
      return 0;
    }
    if (!(Buttons() & 1)) {
      previous_buttons_ = Buttons();
      Present();
      return 1;
    }
    NestedWait();
  }
}

// ---- Frames ---------------------------------------------------------------------------------

void Toolkit::InsertFrame(std::unique_ptr<Frame> frame) {
  if (frame->layer == Layer::Popup) {
    frames_.push_back(std::move(frame));
    return;
  }
  auto first_popup = std::find_if(frames_.begin(), frames_.end(),
                                  [](const auto& f) { return f->layer == Layer::Popup; });
  frames_.insert(first_popup, std::move(frame));
}

Frame* Toolkit::NewFrame(const Rect& rect, Layer layer) {
  auto frame = std::make_unique<Frame>();
  frame->rect = rect;
  if (frame->rect.x2 < frame->rect.x1) frame->rect.x2 = frame->rect.x1;
  if (frame->rect.y2 < frame->rect.y1) frame->rect.y2 = frame->rect.y1;
  frame->layer = layer;
  frame->pixels.assign(static_cast<size_t>(frame->width()) * frame->height(), kWhite);
  Frame* raw = frame.get();
  InsertFrame(std::move(frame));
  if (layer == Layer::Normal) newest_order_.push_back(raw);
  Damage(raw->rect);
  return raw;
}

static void Place(int& x, int& w, int last) {
  int far = x + w;
  if (far > last) {
    x -= far - last;
    if (x < 0) x = 0;
    far = last;
  }
  w = far;
}

Frame* Toolkit::CreateFrame(int& x, int& y, int& w, int& h) {
  Place(x, w, LastX());
  Place(y, h, LastY());
  Frame* frame = NewFrame(Rect{x, y, w, h}, Layer::Normal);
  FrameFaceIn(*frame);
  draw_.colour = 0;
  return frame;
}

bool Toolkit::IsFrame(const Frame* frame) const {
  if (!frame) return false;
  return std::any_of(frames_.begin(), frames_.end(),
                     [frame](const auto& f) { return f.get() == frame; });
}

void Toolkit::CloseFrame(Frame* frame) {
  if (!IsFrame(frame)) return;
  if (frame->on_close) {
    auto on_close = std::move(frame->on_close);
    frame->on_close = nullptr;
    on_close(*frame);
  }
  DropGlobalKeys(frame);
  // A bracket open on the frame still needs its EndUpdate, so that the brackets outside it keep
  // their own; until then it draws nowhere.
  for (Bracket& b : brackets_) {
    if (b.frame == frame) b = Bracket{nullptr, kEmptyRect};
  }
  std::erase(newest_order_, frame);
  if (frame->window) {
    Window* window = frame->window;
    std::erase_if(windows_, [window](const auto& w) { return w.get() == window; });
  }
  Damage(frame->rect);
  std::erase_if(frames_, [frame](const auto& f) { return f.get() == frame; });
}

void Toolkit::MoveFrameTo(Frame& frame, int x1, int y1) {
  Damage(frame.rect);
  const int dx = x1 - frame.rect.x1, dy = y1 - frame.rect.y1;
  frame.rect = Rect{frame.rect.x1 + dx, frame.rect.y1 + dy, frame.rect.x2 + dx, frame.rect.y2 + dy};
  for (Bracket& b : brackets_) {
    if (b.frame == &frame)
      b.clip = Rect{b.clip.x1 + dx, b.clip.y1 + dy, b.clip.x2 + dx, b.clip.y2 + dy};
  }
  if (frame.window) frame.window->rect = frame.rect;
  Damage(frame.rect);
}

void Toolkit::RaiseFrame(Frame& frame) {
  auto it = std::find_if(frames_.begin(), frames_.end(),
                         [&frame](const auto& f) { return f.get() == &frame; });
  if (it == frames_.end()) return;
  std::unique_ptr<Frame> owned = std::move(*it);
  frames_.erase(it);
  InsertFrame(std::move(owned));
  Damage(frame.rect);
}

Frame* Toolkit::FrameAt(int x, int y) const {
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
    if ((*it)->Contains(x, y)) return it->get();
  }
  return nullptr;
}

void Toolkit::Freeze(Frame* except) {
  for (auto& f : frames_) f->frozen = f.get() != except;
}

void Toolkit::Unfreeze() {
  for (auto& f : frames_) f->frozen = false;
}

// ---- Click areas ----------------------------------------------------------------------------

ClickArea* Toolkit::AddClickArea(Frame& frame, const Rect& rect_rel, Handler handler, Hover hover) {
  auto area = std::make_unique<ClickArea>();
  area->frame = &frame;
  area->rect = Normalised(rect_rel);
  area->handler = handler;
  area->hover = hover;
  frame.areas.push_back(std::move(area));
  return frame.areas.back().get();
}

void Toolkit::DropClickAreas(Frame& frame) {
  std::erase_if(global_keys_,
                [&frame](const GlobalKey& k) { return k.area && k.area->frame == &frame; });
  frame.areas.clear();
}

Rect Toolkit::ClickAreaRect(const ClickArea* area) const {
  if (!area || !area->frame) return kEmptyRect;
  const Rect& f = area->frame->rect;
  return Rect{f.x1 + area->rect.x1, f.y1 + area->rect.y1, f.x1 + area->rect.x2,
              f.y1 + area->rect.y2};
}

void Toolkit::AddGlobalKey(Frame* frame, ClickArea* area, platform::Key key, char ch,
                           Handler handler) {
  global_keys_.push_back(GlobalKey{frame, area, key, ch, handler});
}

void Toolkit::DropGlobalKeys(Frame* frame) {
  std::erase_if(global_keys_, [frame](const GlobalKey& k) {
    return k.frame == frame || (k.area && k.area->frame == frame);
  });
}

// ---- Drawing helpers ------------------------------------------------------------------------

static Surface FrameSurface(Frame& frame, const Rect& screen) {
  return Surface{frame.pixels.data(), frame.rect, Intersect(frame.rect, screen)};
}

void Toolkit::FillIn(Frame& frame, const Rect& rect, uint8_t colour) {
  Rect r = Normalised(rect);
  r = Intersect(r, Intersect(frame.rect, Rect{0, 0, LastX(), LastY()}));
  if (r.Empty()) return;
  const int w = frame.width();
  for (int y = r.y1; y <= r.y2; ++y) {
    uint8_t* row = &frame.pixels[static_cast<size_t>(y - frame.rect.y1) * w];
    std::fill(row + (r.x1 - frame.rect.x1), row + (r.x2 - frame.rect.x1) + 1, colour);
  }
  Damage(r);
}

void Toolkit::PlotIn(Frame& frame, int x, int y, uint8_t colour) {
  Surface s = FrameSurface(frame, Rect{0, 0, LastX(), LastY()});
  if (!s.clip.Contains(x, y)) return;
  s.Plot(x, y, colour);
  Damage(Rect{x, y, x, y});
}

// Bresenham over every pixel of the line, both ends included.
template <class PlotFn>
static void ForEachLinePixel(int x1, int y1, int x2, int y2, PlotFn plot) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(x1, y1);
    if (x1 == x2 && y1 == y2) return;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void Toolkit::LineIn(Frame& frame, int x1, int y1, int x2, int y2, uint8_t colour) {
  Surface s = FrameSurface(frame, Rect{0, 0, LastX(), LastY()});
  ForEachLinePixel(x1, y1, x2, y2, [&](int x, int y) { s.Plot(x, y, colour); });
  Damage(Intersect(Normalised(x1, y1, x2, y2), s.clip));
}

// Proportional text: a glyph advances by its inked columns plus one; a blank by half a cell.
static int GlyphAdvance(const BitmapFont& font, uint8_t code, bool proportional) {
  if (!proportional) return font.width_px;
  uint8_t ink = 0;
  const uint8_t* g = font.Glyph(code);
  for (int r = 0; r < font.height_px; ++r) ink |= g[r];
  if (!ink) return font.width_px / 2;
  int first = 0, last = 7;
  while (!(ink & (0x80 >> first))) ++first;
  while (!(ink & (0x80 >> last))) --last;
  return last - first + 2;
}

static int GlyphInkStart(const BitmapFont& font, uint8_t code, bool proportional) {
  if (!proportional) return 0;
  uint8_t ink = 0;
  const uint8_t* g = font.Glyph(code);
  for (int r = 0; r < font.height_px; ++r) ink |= g[r];
  int first = 0;
  while (first < 8 && !(ink & (0x80 >> first))) ++first;
  return first < 8 ? first : 0;
}

static int DrawGlyphs(const Surface& s, int x, int y, std::string_view text, uint8_t colour,
                      const BitmapFont& font, bool proportional) {
  int pen = x;
  for (char c : text) {
    const uint8_t code = static_cast<uint8_t>(c);
    const uint8_t* g = font.Glyph(code);
    const int shift = GlyphInkStart(font, code, proportional);
    for (int r = 0; r < font.height_px; ++r) {
      const uint8_t bits = g[r];
      if (!bits) continue;
      for (int b = 0; b < 8; ++b) {
        if (bits & (0x80 >> b)) s.Plot(pen + b - shift, y + r, colour);
      }
    }
    pen += GlyphAdvance(font, code, proportional);
  }
  return pen - x;
}

int Toolkit::TextWidth(std::string_view text, const BitmapFont& font) const {
  int width = 0;
  for (char c : text) width += GlyphAdvance(font, static_cast<uint8_t>(c), draw_.proportional);
  return width;
}

int Toolkit::TextIn(Frame& frame, int x, int y, std::string_view text, uint8_t colour,
                    const BitmapFont& font) {
  Surface s = FrameSurface(frame, Rect{0, 0, LastX(), LastY()});
  const int advance = DrawGlyphs(s, x, y, text, colour, font, draw_.proportional);
  Damage(Intersect(Rect{x, y, x + advance, y + font.height_px - 1}, s.clip));
  return advance;
}

void Toolkit::PictureIn(Frame& frame, int x, int y, const Picture& picture) {
  Surface s = FrameSurface(frame, Rect{0, 0, LastX(), LastY()});
  for (int i = 0; i < picture.pixel_count; ++i) {
    const PicturePixel& p = picture.pixels[i];
    s.Plot(x + p.x, y + p.y, p.colour & 15);
  }
  Damage(Intersect(Rect{x, y, x + picture.width - 1, y + picture.height - 1}, s.clip));
}

void Toolkit::ButtonFaceIn(Frame& frame, const Rect& r, ButtonLook look) {
  FillIn(frame, r, kBlack);
  FillIn(frame, Rect{r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1}, kLightGrey);
  if (look == ButtonLook::Raised) {
    // Two-pixel bevel: light from the top left.
    for (int i = 1; i <= 2; ++i) {
      FillIn(frame, Rect{r.x1 + 1, r.y1 + i, r.x2 - i, r.y1 + i}, kWhite);
      FillIn(frame, Rect{r.x1 + i, r.y1 + 1, r.x1 + i, r.y2 - i}, kWhite);
      FillIn(frame, Rect{r.x1 + i, r.y2 - i, r.x2 - 1, r.y2 - i}, kDarkGrey);
      FillIn(frame, Rect{r.x2 - i, r.y1 + i, r.x2 - i, r.y2 - 1}, kDarkGrey);
    }
  } else {
    // Pressed in: a shadow along the top and left, the face sunk by a pixel.
    FillIn(frame, Rect{r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y1 + 1}, kDarkGrey);
    FillIn(frame, Rect{r.x1 + 1, r.y1 + 1, r.x1 + 1, r.y2 - 1}, kDarkGrey);
  }
}

void Toolkit::DrawButton(ClickArea& area, ButtonLook look) {
  if (!area.frame) return;
  Frame& frame = *area.frame;
  const Rect abs = ClickAreaRect(&area);
  ButtonFaceIn(frame, abs, look);
  const int sink = look == ButtonLook::Pressed ? 1 : 0;
  const int x = abs.x1 + area.content_dx + sink, y = abs.y1 + area.content_dy + sink;
  if (area.kind == ClickArea::Kind::TextButton) {
    TextIn(frame, x, y, area.label, kBlack, area.font ? *area.font : font());
  } else if (area.kind == ClickArea::Kind::ImageButton && area.picture) {
    PictureIn(frame, x, y, *area.picture);
  }
}

void Toolkit::FrameFaceIn(Frame& frame) {
  const Rect& r = frame.rect;
  FillIn(frame, r, kWhite);
  const Rect outline{r.x1, r.y1, r.x2 - 2, r.y2 - 2};
  FillIn(frame, Rect{outline.x1, outline.y1, outline.x2, outline.y1}, kBlack);
  FillIn(frame, Rect{outline.x1, outline.y2, outline.x2, outline.y2}, kBlack);
  FillIn(frame, Rect{outline.x1, outline.y1, outline.x1, outline.y2}, kBlack);
  FillIn(frame, Rect{outline.x2, outline.y1, outline.x2, outline.y2}, kBlack);
  // The shadow falls to the right and below, offset by two pixels; the two corners it leaves
  // free show what lies beneath.
  FillIn(frame, Rect{r.x2 - 1, r.y1 + 2, r.x2, r.y2}, kDarkGrey);
  FillIn(frame, Rect{r.x1 + 2, r.y2 - 1, r.x2, r.y2}, kDarkGrey);
  FillIn(frame, Rect{r.x2 - 1, r.y1, r.x2, r.y1 + 1}, kSeeThrough);
  FillIn(frame, Rect{r.x1, r.y2 - 1, r.x1 + 1, r.y2}, kSeeThrough);
}

// ---- Procedural drawing state ---------------------------------------------------------------

const BitmapFont& Toolkit::font() const {
  return draw_.font ? *draw_.font : kBuiltInFont14;
}

Frame* Toolkit::DrawTarget(Rect& clip) {
  const Rect screen{0, 0, LastX(), LastY()};
  Frame* frame = nullptr;
  if (!brackets_.empty()) {
    frame = brackets_.back().frame;
    clip = Intersect(brackets_.back().clip, screen);
  } else if (!newest_order_.empty()) {
    frame = newest_order_.back();
    clip = Intersect(frame->rect, screen);
  } else {
    clip = screen;
  }
  if (draw_.clipping) clip = Intersect(clip, draw_.region);
  return frame;
}

void Toolkit::BeginUpdate(Frame* frame, const Rect* area) {
  if (!IsFrame(frame)) {
    // A bracket on no frame draws nowhere, but still needs its EndUpdate.
    brackets_.push_back(Bracket{nullptr, kEmptyRect});
    return;
  }
  Rect clip = frame->rect;
  if (area) {
    clip = Intersect(clip, Normalised(*area));
  }
  brackets_.push_back(Bracket{frame, clip});
}

void Toolkit::EndUpdate() {
  if (!brackets_.empty()) brackets_.pop_back();
}

void Toolkit::DrawFill(int x1, int y1, int x2, int y2) {
  const uint8_t colour = static_cast<uint8_t>(draw_.fill_pattern == 0 ? 0 : draw_.fill_colour & 15);
  Rect clip;
  Frame* frame = DrawTarget(clip);
  if (!brackets_.empty() && !brackets_.back().frame) return;
  Rect r = Intersect(Normalised(x1, y1, x2, y2), clip);
  if (r.Empty()) return;
  if (frame) {
    FillIn(*frame, r, colour);
    return;
  }
  if (desktop_.empty()) return;  // before StartToolkit there is no desktop to draw on
  for (int y = r.y1; y <= r.y2; ++y) {
    std::fill(&desktop_[static_cast<size_t>(y) * screen_width_ + r.x1],
              &desktop_[static_cast<size_t>(y) * screen_width_ + r.x2] + 1, colour);
  }
  Damage(r);
}

template <class Fn>
void Toolkit::DrawWith(Fn draw) {
  Rect clip;
  Frame* frame = DrawTarget(clip);
  if (!brackets_.empty() && !brackets_.back().frame) return;
  if (clip.Empty() || desktop_.empty()) return;
  Surface s = frame ? Surface{frame->pixels.data(), frame->rect, clip}
                    : Surface{desktop_.data(), Rect{0, 0, LastX(), LastY()}, clip};
  Rect touched = draw(s);
  Damage(Intersect(touched, clip));
}

void Toolkit::DrawLineNow(int x1, int y1, int x2, int y2, int colour) {
  DrawWith([&](const Surface& s) {
    ForEachLinePixel(x1, y1, x2, y2,
                     [&](int x, int y) { s.Plot(x, y, static_cast<uint8_t>(colour & 15)); });
    return Normalised(x1, y1, x2, y2);
  });
}

void Toolkit::PlotNow(int x, int y, int colour) {
  DrawWith([&](const Surface& s) {
    s.Plot(x, y, static_cast<uint8_t>(colour & 15));
    return Rect{x, y, x, y};
  });
}

void Toolkit::TextNow(int x, int y, std::string_view text) {
  DrawWith([&](const Surface& s) {
    const int advance = DrawGlyphs(s, x, y, text, static_cast<uint8_t>(draw_.colour & 15), font(),
                                   draw_.proportional);
    return Rect{x, y, x + advance, y + font().height_px - 1};
  });
}

// ---- Pointer --------------------------------------------------------------------------------

void Toolkit::ShowPointer() {
  if (pointer_hidden_ > 0) --pointer_hidden_;
  pointer_dirty_ = true;
}

void Toolkit::MovePointer(int x, int y) {
  machine_.SetPointer(std::clamp(x, 0, LastX()), std::clamp(y, 0, LastY()), true);
  pointer_dirty_ = true;
}

void Toolkit::SetPointerShape(PointerShape shape) {
  if (shape == pointer_shape_) return;
  pointer_shape_ = shape;
  pointer_dirty_ = true;
  // Shown at once: the hourglass goes up before the slow work, not after it.
  Present();
}

uint8_t Toolkit::Buttons() const {
  return keyboard_pointer_ ? keyboard_buttons_ : machine_.buttons();
}

int Toolkit::ReadButtonPresses(int button, int& press_count) {
  const int b = button == 1 ? 1 : 0;
  if (keyboard_pointer_) {
    press_count = keyboard_presses_[b];
    keyboard_presses_[b] = 0;
  } else {
    press_count = machine_.TakePressCount(b);
  }
  return Buttons();
}

void Toolkit::PointerRect(Rect& rect) const {
  const PointerImage& image = ImageOf(pointer_shape_);
  const int x = machine_.pointer_x() - image.hot_x, y = machine_.pointer_y() - image.hot_y;
  rect = Rect{x, y, x + 15, y + 15};
}

// ---- Compositor -----------------------------------------------------------------------------

void Toolkit::Damage(const Rect& rect) {
  const Rect r = Intersect(rect, Rect{0, 0, LastX(), LastY()});
  if (r.Empty()) return;
  damage_ = Union(damage_, r);
}

void Toolkit::Compose() {
  if (damage_.Empty() || composed_.empty()) return;
  const Rect d = damage_;
  for (int y = d.y1; y <= d.y2; ++y) {
    const size_t row = static_cast<size_t>(y) * screen_width_;
    std::copy(&desktop_[row + d.x1], &desktop_[row + d.x2] + 1, &composed_[row + d.x1]);
  }
  for (const auto& f : frames_) {
    const Rect r = Intersect(f->rect, d);
    if (r.Empty()) continue;
    const int w = f->width();
    for (int y = r.y1; y <= r.y2; ++y) {
      const uint8_t* src =
          &f->pixels[static_cast<size_t>(y - f->rect.y1) * w + (r.x1 - f->rect.x1)];
      uint8_t* dst = &composed_[static_cast<size_t>(y) * screen_width_ + r.x1];
      for (int x = 0; x <= r.x2 - r.x1; ++x) {
        if (src[x] != kSeeThrough) dst[x] = src[x];
      }
    }
  }
  to_copy_ = Union(to_copy_, d);
  damage_ = kEmptyRect;
}

uint8_t Toolkit::ComposedPixel(int x, int y) {
  if (composed_.empty() || x < 0 || y < 0 || x > LastX() || y > LastY()) return 0;
  Compose();
  return composed_[static_cast<size_t>(y) * screen_width_ + x];
}

void Toolkit::Present() {
  if (!started_ || ended_) return;
  Compose();
  Rect pointer_now{};
  const bool visible = pointer_hidden_ == 0;
  if (visible) PointerRect(pointer_now);
  if (!pointer_dirty_ && pointer_now.x1 == drawn_pointer_.x1 &&
      pointer_now.y1 == drawn_pointer_.y1 && to_copy_.Empty()) {
    return;
  }
  const Rect screen{0, 0, LastX(), LastY()};
  Rect copy = Union(to_copy_, Intersect(drawn_pointer_, screen));
  copy = Union(copy, Intersect(pointer_now, screen));
  platform::VideoAdapter& adapter = machine_.adapter();
  uint8_t* plane = adapter.pixels();
  if (!copy.Empty() && plane) {
    for (int y = copy.y1; y <= copy.y2; ++y) {
      const size_t row = static_cast<size_t>(y) * screen_width_;
      std::copy(&composed_[row + copy.x1], &composed_[row + copy.x2] + 1, &plane[row + copy.x1]);
    }
    if (visible) {
      const PointerImage& image = ImageOf(pointer_shape_);
      for (int r = 0; r < 16; ++r) {
        const int y = pointer_now.y1 + r;
        if (y < 0 || y > LastY()) continue;
        const char* line = image.rows[r];
        for (int c = 0; line[c]; ++c) {
          const int x = pointer_now.x1 + c;
          if (x < 0 || x > LastX() || line[c] == ' ') continue;
          plane[static_cast<size_t>(y) * screen_width_ + x] = line[c] == 'X' ? kBlack : kWhite;
        }
      }
    }
    adapter.MarkChanged(copy);
  }
  drawn_pointer_ = pointer_now;
  pointer_dirty_ = false;
  to_copy_ = kEmptyRect;
  machine_.Present();
}

// ---- Input hooks ----------------------------------------------------------------------------

HookId Toolkit::PushInputHook(InputHook hook) {
  const HookId id = next_hook_id_++;
  hooks_.push_back(HookEntry{id, std::move(hook)});
  return id;
}

void Toolkit::PopInputHook() {
  if (!hooks_.empty()) hooks_.pop_back();
}

void Toolkit::RemoveInputHook(HookId id) {
  std::erase_if(hooks_, [id](const HookEntry& e) { return e.id == id; });
}

// ---- Windows --------------------------------------------------------------------------------

Window* Toolkit::MakeWindow(const Rect& rect) {
  auto window = std::make_unique<Window>();
  window->rect = rect;
  windows_.push_back(std::move(window));
  return windows_.back().get();
}

bool Toolkit::IsWindow(const Window* window) const {
  return window && std::any_of(windows_.begin(), windows_.end(),
                               [window](const auto& w) { return w.get() == window; });
}

void Toolkit::DisplayWindow(Window& window) {
  Frame* frame = window.frame;
  if (!frame) {
    // A window smaller than its minimum is shown at the minimum.
    int x = window.rect.x1, y = window.rect.y1;
    int w = std::max(window.rect.x2 - window.rect.x1, window.min_width);
    int h = std::max(window.rect.y2 - window.rect.y1, window.min_height);
    Place(x, w, LastX());
    Place(y, h, LastY());
    window.rect = Rect{x, y, w, h};
    frame = NewFrame(window.rect, Layer::Normal);
    frame->window = &window;
    window.frame = frame;
  }
  window.rect = frame->rect;
  DropClickAreas(*frame);
  FrameFaceIn(*frame);
  if (window.resize_handle) {
    const Rect handle = ResizeHandleRect(*frame);
    FillIn(*frame, handle, kBlack);
    FillIn(*frame, Rect{handle.x1 + 1, handle.y1 + 1, handle.x2 - 1, handle.y2 - 1}, kLightGrey);
    LineIn(*frame, handle.x1 + 3, handle.y2 - 1, handle.x2 - 1, handle.y1 + 3, kDarkGrey);
    LineIn(*frame, handle.x1 + 6, handle.y2 - 1, handle.x2 - 1, handle.y1 + 6, kDarkGrey);
  }
  if (window.draw_routine) window.draw_routine(frame, nullptr);
}

Rect Toolkit::ResizeHandleRect(const Frame& frame) const {
  const Rect& r = frame.rect;
  return Rect{r.x2 - 12, r.y2 - 12, r.x2 - 2, r.y2 - 2};
}

void Toolkit::ResizeWindow(Window& window) {
  // The far corner follows the pointer, live, never below the minimum size nor past the screen;
  // each new size is displayed afresh, so the draw routine repaints the contents.
  Frame* frame = window.frame;
  const int grab_dx = frame->rect.x2 - machine_.pointer_x();
  const int grab_dy = frame->rect.y2 - machine_.pointer_y();
  while (Buttons() & 1) {
    NestedWait();
    if (!IsFrame(frame) || window.frame != frame) return;
    const Rect& r = frame->rect;
    const int x2 = std::clamp(machine_.pointer_x() + grab_dx, r.x1 + window.min_width,
                              std::max(LastX(), r.x1 + window.min_width));
    const int y2 = std::clamp(machine_.pointer_y() + grab_dy, r.y1 + window.min_height,
                              std::max(LastY(), r.y1 + window.min_height));
    if (x2 == r.x2 && y2 == r.y2) continue;
    Damage(r);
    frame->rect.x2 = x2;
    frame->rect.y2 = y2;
    frame->pixels.assign(static_cast<size_t>(frame->width()) * frame->height(), kWhite);
    Damage(frame->rect);
    DisplayWindow(window);
  }
  previous_buttons_ = Buttons();
}

void Toolkit::WriteWindowText(Window& window, int column, int row, std::string_view text) {
  if (!window.frame) return;
  Frame& frame = *window.frame;
  const BitmapFont& f = font();
  const int x = frame.rect.x1 + kClientInsetPx + (column - 1) * f.width_px;
  const int y = frame.rect.y1 + kClientInsetPx + (row - 1) * f.height_px;
  // Clipped to the client area, inside the outline.
  Surface s{
      frame.pixels.data(), frame.rect,
      Intersect(Rect{frame.rect.x1 + 1, frame.rect.y1 + 1, frame.rect.x2 - 3, frame.rect.y2 - 3},
                Rect{0, 0, LastX(), LastY()})};
  const int advance = DrawGlyphs(s, x, y, text, static_cast<uint8_t>(window.text_colour & 15), f,
                                 draw_.proportional);
  Damage(Intersect(Rect{x, y, x + advance, y + f.height_px - 1}, s.clip));
}

// ---- Extras ---------------------------------------------------------------------------------

void Toolkit::SelectStrokedFont() {
  stroked_font_found_ = platform::FileExists("LITT.CHR");
}

}  // namespace toolkit
