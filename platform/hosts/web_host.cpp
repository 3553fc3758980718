// The web host: kav in a browser page. The adapter's picture goes onto a <canvas> of the screen's
// own size, which the page scales by whole numbers (image-rendering: pixelated) and centres on
// black; only changed rectangles are put. The title goes into document.title, the window icon
// into the page's icon, the pointer into a CSS cursor drawn from the program's pointer picture,
// a copy's text form into the browser's clipboard.
//
// Waiting: the program's event loop stays as it is. WaitForInput awaits a promise that the next
// mouse or keyboard event resolves (Emscripten's ASYNCIFY unwinds the program's stack meanwhile),
// so an idle page runs no code at all. Before it waits, the page keeps the files the pass changed
// in the browser's IndexedDB.
#include "platform/hosts/web_host.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <memory>

#include "platform/hosts/private/window_hosts.h"
#include "platform/pc/damage_list.h"
#include "platform/pc/geometry.h"

namespace platform {

namespace {

// The page's side of each call is in web_page/kav_page.js, as Module.kavPage.
EM_JS(void, KavPageScreen, (int width, int height, int aspect_x, int aspect_y),
      { Module.kavPage.screen(width, height, aspect_x, aspect_y); });
EM_JS(void, KavPagePut, (const uint8_t* rgba, int x, int y, int width, int height), {
  Module.kavPage.put(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), x, y, width,
                     height);
});
EM_JS(void, KavPagePresented, (), { Module.kavPage.presented(); });
EM_ASYNC_JS(void, KavPageWait, (int timeout_ms), { await Module.kavPage.wait(timeout_ms); });
EM_JS(void, KavPageWake, (), { Module.kavPage.wake(); });
EM_JS(void, KavPageSettle, (), { Module.kavPage.settle(); });
EM_JS(void, KavPageTitle, (const char* title), { Module.kavPage.title(UTF8ToString(title)); });
EM_JS(void, KavPageIcon, (const uint32_t* argb, int size_px), {
  Module.kavPage.icon(HEAPU32.subarray(argb >> 2, (argb >> 2) + size_px * size_px), size_px);
});
EM_JS(void, KavPagePointer, (const char* rows, int hot_x, int hot_y),
      { Module.kavPage.pointer(rows ? UTF8ToString(rows) : null, hot_x, hot_y); });
EM_JS(void, KavPageWarp, (int x, int y), { Module.kavPage.warp(x, y); });
EM_JS(void, KavPageEnd, (), { Module.kavPage.end(); });
// The browser's clipboard answers later (and may ask the user first): the program waits for it.
EM_ASYNC_JS(int, KavPageClipboardWrite, (const char* text),
            { return (await Module.kavPage.clipboardWrite(UTF8ToString(text))) ? 1 : 0; });
// The text read, as UTF-8 bytes, kept by the page until KavPageClipboardTake; -1: none.
EM_ASYNC_JS(int, KavPageClipboardRead, (), { return await Module.kavPage.clipboardRead(); });
EM_JS(void, KavPageClipboardTake, (char* out, int size),
      { HEAPU8.set(Module.kavPage.clipboardTake(size), out); });

// 0xAARRGGBB words as the canvas takes them: bytes R, G, B, A in memory.
uint32_t CanvasOrder(uint32_t argb) {
  return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

}  // namespace

WebHost::WebHost(const std::string& title, int width, int height, PixelAspect aspect)
    : screen_w_(width), screen_h_(height), aspect_(aspect) {
  KavPageScreen(width, height, aspect.x, aspect.y);
  KavPageTitle(title.c_str());
  StartInput();
}

WebHost::~WebHost() {
  StopInput();
}

void WebHost::Present(VideoAdapter& adapter) {
  if (ended_) return;
  DamageList changed = adapter.TakeChanges();
  const int w = adapter.visible_width(), h = adapter.visible_height();
  if (w != screen_w_ || h != screen_h_ || !(adapter.pixel_aspect() == aspect_)) {
    // A mode change: the canvas takes the new size (and is cleared by it), so all of it is drawn.
    screen_w_ = w;
    screen_h_ = h;
    aspect_ = adapter.pixel_aspect();
    KavPageScreen(w, h, aspect_.x, aspect_.y);
    changed = DamageList();
    changed.Add(Rect{0, 0, w - 1, h - 1});
  }
  if (changed.Empty()) return;
  const Rect screen{0, 0, w - 1, h - 1};
  for (const Rect& r : changed) {
    const Rect c = Intersect(r, screen);
    if (c.Empty()) continue;
    const int cw = c.width(), ch = c.height();
    pixels_.resize(static_cast<size_t>(cw) * static_cast<size_t>(ch));
    adapter.RenderScaled(c, 1, 1, pixels_.data(), cw, 0xFF000000u);
    for (uint32_t& p : pixels_) p = CanvasOrder(p);
    KavPagePut(reinterpret_cast<const uint8_t*>(pixels_.data()), c.x1, c.y1, cw, ch);
  }
  KavPagePresented();
}

void WebHost::Push(const InputEvent& event) {
  // A move waiting behind another move replaces it: only where the mouse is now counts.
  if (event.kind == InputKind::PointerMove && !queue_.empty() &&
      queue_.back().kind == InputKind::PointerMove) {
    queue_.back() = event;
  } else {
    queue_.push_back(event);
  }
  KavPageWake();
}

void WebHost::PushPointer(InputKind kind, int x, int y, int button) {
  InputEvent e;
  e.kind = kind;
  e.x = std::clamp(x, 0, std::max(screen_w_ - 1, 0));
  e.y = std::clamp(y, 0, std::max(screen_h_ - 1, 0));
  e.button = button;
  Push(e);
}

bool WebHost::PollInput(InputEvent& event) {
  if (queue_.empty()) return false;
  event = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

void WebHost::WaitForInput(int timeout_ms) {
  if (!queue_.empty() || ended_) return;
  KavPageSettle();
  KavPageWait(timeout_ms);
}

void WebHost::WarpPointer(int x, int y) {
  if (!ended_) KavPageWarp(x, y);
}

void WebHost::Quit() {
  if (ended_) return;
  ended_ = true;
  StopInput();
  queue_.clear();
  KavPageEnd();
}

void WebHost::SetTitle(const std::string& title) {
  KavPageTitle(title.c_str());
}

// The page's icon: the size nearest 32 pixels, as a tab shows it.
void WebHost::SetIcon(const std::vector<WindowIcon>& sizes) {
  const WindowIcon* best = nullptr;
  for (const WindowIcon& icon : sizes) {
    if (icon.size_px <= 0 || icon.argb.size() != static_cast<size_t>(icon.size_px) * icon.size_px)
      continue;
    if (best == nullptr || std::abs(icon.size_px - 32) < std::abs(best->size_px - 32)) best = &icon;
  }
  if (best != nullptr) KavPageIcon(best->argb.data(), best->size_px);
}

bool WebHost::SetHostPointer(const PointerPicture* picture) {
  if (picture == nullptr) {
    KavPagePointer(nullptr, 0, 0);
    return true;
  }
  std::string rows;
  for (const std::string& row : picture->rows) rows += row + "\n";
  KavPagePointer(rows.c_str(), picture->hot_x, picture->hot_y);
  return true;
}

// The clipboard's text form, as the desktop's SDL host offers it: a text picture.
bool WebHost::OfferClipboard(const ClipboardData& data) {
  if (ended_ || data.text.empty()) return false;
  return KavPageClipboardWrite(data.text.c_str()) != 0;
}

bool WebHost::ReadClipboard(ClipboardData& data) {
  if (ended_) return false;
  const int size = KavPageClipboardRead();
  if (size <= 0) return false;
  data = {};
  data.text.resize(static_cast<size_t>(size));
  KavPageClipboardTake(data.text.data(), size);
  return true;
}

std::unique_ptr<Host> OpenWebHost(const std::string& title, int width, int height,
                                  PixelAspect aspect, std::string& error) {
  (void)error;
  return std::make_unique<WebHost>(title, width, height, aspect);
}

}  // namespace platform
