// Pull-down menus: the menu bar with its titles, the menus they open, and the input hooks that
// drive an open pull-down with the mouse and the keyboard.
//
// The bar is an ordinary frame with one click area per title (hover on, as the toolkit's menus
// drop when the pointer passes; SetClickAreasHover(bar, Off) makes them open on a click). An
// open pull-down is a popup frame above every other frame plus an input hook that takes all
// mouse input and the menu keys until it closes. An entry is chosen on the release of the left
// button over it (or by Enter or its hot letter); the pull-down is closed first and the entry's
// handler runs afterwards, so that the boxes and dialogs it opens stand on a clean screen and
// the released button cannot click into them.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/palette.h"
#include "toolkit/private/toolkit_object.h"
#include "toolkit/toolkit.h"

namespace toolkit {

namespace {

constexpr int kTitleGapPx = 8;  // between the bar's left edge and its first title
constexpr int kEntryPadPx = 1;  // above and below an entry's text
constexpr int kSeparatorHeightPx = 8;
constexpr int kPullDownInsetPx = 2;  // outline plus one blank pixel
constexpr int kShadowPx = 2;
constexpr int kKeyGapChars = 2;       // between an entry's text and its key
constexpr uint8_t kCheckMark = 0xFB;  // the font's square-root sign, the DOS check mark

Toolkit& Tk() {
  return CurrentToolkit();
}
MenuSystem& Menus() {
  return Tk().menus;
}

const BitmapFont& BarFont(const MenuSystem& menus) {
  for (const auto& title : menus.titles)
    if (title.menu && title.menu->font) return *title.menu->font;
  return BuiltInFont14();
}

int BarTextY(const MenuSystem& menus) {
  const BitmapFont& font = BarFont(menus);
  int inner = menus.bar->height() - 1;  // the bottom row is the bar's edge
  return menus.bar->rect.y1 + std::max(0, (inner - font.height_px) / 2);
}

void DrawTitle(MenuSystem& menus, int index) {
  if (!menus.bar) return;
  const MenuTitle& title = menus.titles[static_cast<size_t>(index)];
  Frame& bar = *menus.bar;
  bool open = index == menus.open_title && menus.pull_down;
  int face = open ? menus.title_colour : menus.menu_colour;
  int ink = open ? menus.menu_colour : menus.title_colour;
  Tk().painter.Fill(bar, Rect{title.x1, bar.rect.y1, title.x2, bar.rect.y2 - 1},
                    static_cast<uint8_t>(face));
  Tk().painter.TextWithHotLetter(bar, title.x1, BarTextY(menus), title.text,
                                 static_cast<uint8_t>(ink), BarFont(menus));
}

void DrawBar(MenuSystem& menus) {
  if (!menus.bar) return;
  Frame& bar = *menus.bar;
  Tk().painter.Fill(bar, Rect{bar.rect.x1, bar.rect.y1, bar.rect.x2, bar.rect.y2 - 1},
                    static_cast<uint8_t>(menus.menu_colour));
  Tk().painter.Line(bar, bar.rect.x1, bar.rect.y2, bar.rect.x2, bar.rect.y2,
                    platform::colours::kBlack);
  for (size_t i = 0; i < menus.titles.size(); ++i) DrawTitle(menus, static_cast<int>(i));
}

// ---- The pull-down's geometry ---------------------------------------------------------------

int EntryHeight(const MenuEntry& entry, const BitmapFont& font) {
  return entry.separator ? kSeparatorHeightPx : font.height_px + 2 * kEntryPadPx;
}

const BitmapFont& MenuFont(const Menu& menu) {
  return menu.font ? *menu.font : BuiltInFont14();
}

// The absolute rectangle of entry `index` in the open pull-down (inside its outline).
Rect EntryRect(const MenuSystem& menus, int index) {
  const Menu& menu = *menus.titles[static_cast<size_t>(menus.open_title)].menu;
  const Rect& r = menus.pull_down->rect;
  int y = r.y1 + kPullDownInsetPx;
  for (int i = 0; i < index; ++i)
    y += EntryHeight(menu.entries[static_cast<size_t>(i)], MenuFont(menu));
  int h = EntryHeight(menu.entries[static_cast<size_t>(index)], MenuFont(menu));
  return Rect{r.x1 + kPullDownInsetPx, y, r.x2 - kShadowPx - kPullDownInsetPx, y + h - 1};
}

int EntryAt(const MenuSystem& menus, int x, int y) {
  if (!menus.pull_down) return -1;
  const Menu& menu = *menus.titles[static_cast<size_t>(menus.open_title)].menu;
  for (size_t i = 0; i < menu.entries.size(); ++i) {
    Rect e = EntryRect(menus, static_cast<int>(i));
    if (x >= e.x1 && x <= e.x2 && y >= e.y1 && y <= e.y2) return static_cast<int>(i);
  }
  return -1;
}

void DrawEntry(MenuSystem& menus, int index) {
  const Menu& menu = *menus.titles[static_cast<size_t>(menus.open_title)].menu;
  const MenuEntry& entry = menu.entries[static_cast<size_t>(index)];
  const BitmapFont& font = MenuFont(menu);
  Frame& frame = *menus.pull_down;
  Rect e = EntryRect(menus, index);
  if (entry.separator) {
    Tk().painter.Fill(frame, e, static_cast<uint8_t>(menus.menu_colour));
    int y = (e.y1 + e.y2) / 2;
    Tk().painter.Line(frame, e.x1, y, e.x2, y, static_cast<uint8_t>(menus.line_colour));
    return;
  }
  int ink = entry.active ? menus.entry_active_colour : menus.entry_inactive_colour;
  int face = menus.menu_colour;
  if (index == menus.current) std::swap(ink, face);
  Tk().painter.Fill(frame, e, static_cast<uint8_t>(face));
  if (entry.marked)
    Tk().painter.Text(frame, e.x1, e.y1 + kEntryPadPx,
                      std::string(1, static_cast<char>(kCheckMark)), static_cast<uint8_t>(ink),
                      font);
  Tk().painter.TextWithHotLetter(frame, e.x1 + font.width_px, e.y1 + kEntryPadPx, entry.text,
                                 static_cast<uint8_t>(ink), font);
  if (!entry.key_text.empty()) {
    const int x = e.x2 + 1 - font.width_px - Tk().painter.TextWidth(entry.key_text, font);
    Tk().painter.Text(frame, x, e.y1 + kEntryPadPx, entry.key_text, static_cast<uint8_t>(ink),
                      font);
  }
}

void DrawPullDown(MenuSystem& menus) {
  Frame& frame = *menus.pull_down;
  const Rect& r = frame.rect;
  Toolkit& tk = Tk();
  Rect body{r.x1, r.y1, r.x2 - kShadowPx, r.y2 - kShadowPx};
  // The frame look gives the shadow (with its see-through corners); the outline then takes the
  // line colour and the face the menu colour.
  tk.painter.FrameFace(frame);
  auto line = static_cast<uint8_t>(menus.line_colour);
  tk.painter.Fill(frame, body, line);
  tk.painter.Fill(frame, Rect{body.x1 + 1, body.y1 + 1, body.x2 - 1, body.y2 - 1},
                  static_cast<uint8_t>(menus.menu_colour));
  const Menu& menu = *menus.titles[static_cast<size_t>(menus.open_title)].menu;
  for (size_t i = 0; i < menu.entries.size(); ++i) DrawEntry(menus, static_cast<int>(i));
}

void SetCurrent(MenuSystem& menus, int index) {
  if (index == menus.current) return;
  int old = menus.current;
  menus.current = index;
  if (old >= 0) DrawEntry(menus, old);
  if (index >= 0) DrawEntry(menus, index);
}

// The next selectable entry from `from` in direction `step` (wrapping), or -1 if none.
int NextSelectable(const Menu& menu, int from, int step) {
  int n = static_cast<int>(menu.entries.size());
  for (int k = 1; k <= n; ++k) {
    int i = ((from + step * k) % n + n) % n;
    if (menu.entries[static_cast<size_t>(i)].Selectable()) return i;
  }
  return -1;
}

// ---- Opening, closing, choosing -------------------------------------------------------------

bool MenuKey(const platform::KeyPress& key);
bool MenuMouse(const MouseState& mouse);

void ClosePullDown() {
  MenuSystem& menus = Menus();
  if (!menus.pull_down) return;
  // CloseFrame runs the frame's on_close, which drops the open state.
  Tk().CloseFrame(menus.pull_down);
}

void OpenPullDown(int title_index) {
  MenuSystem& menus = Menus();
  if (title_index == menus.open_title && menus.pull_down) return;
  ClosePullDown();
  if (!menus.bar || title_index < 0 || title_index >= static_cast<int>(menus.titles.size())) return;
  const MenuTitle& title = menus.titles[static_cast<size_t>(title_index)];
  const Menu& menu = *title.menu;
  const BitmapFont& font = MenuFont(menu);
  Toolkit& tk = Tk();

  int text_px = 0, key_px = 0, height_px = 0;
  for (const auto& entry : menu.entries) {
    text_px = std::max(text_px, tk.painter.TextWidth(entry.text.shown, font));
    if (!entry.key_text.empty())
      key_px = std::max(key_px,
                        tk.painter.TextWidth(entry.key_text, font) + kKeyGapChars * font.width_px);
    height_px += EntryHeight(entry, font);
  }
  text_px += key_px;
  int width = 2 * kPullDownInsetPx + 2 * font.width_px + text_px + kShadowPx;
  int height = 2 * kPullDownInsetPx + height_px + kShadowPx;
  int x1 = title.x1;
  if (x1 + width - 1 > tk.screen.LastX()) x1 = std::max(0, tk.screen.LastX() - width + 1);
  int y1 = menus.bar->rect.y2 + 1;

  Frame* frame = tk.frames.Add(Rect{x1, y1, x1 + width - 1, y1 + height - 1}, Layer::Popup);
  frame->movable = false;
  menus.pull_down = frame;
  menus.open_title = title_index;
  menus.current = NextSelectable(menu, -1, 1);
  menus.last_x = tk.machine.pointer_x();
  menus.last_y = tk.machine.pointer_y();
  menus.open_hook = tk.events.PushInputHook(InputHook{MenuKey, MenuMouse});
  frame->on_close = [](Frame&) {
    MenuSystem& m = Menus();
    int was_open = m.open_title;
    Tk().events.RemoveInputHook(m.open_hook);
    m.open_hook = 0;
    m.pull_down = nullptr;
    m.open_title = -1;
    m.current = -1;
    if (was_open >= 0) DrawTitle(m, was_open);
  };
  DrawPullDown(menus);
  DrawTitle(menus, title_index);
}

// Closes the pull-down, then runs the entry's handler.
void Choose(int index) {
  MenuSystem& menus = Menus();
  if (!menus.pull_down || index < 0) return;
  const Menu& menu = *menus.titles[static_cast<size_t>(menus.open_title)].menu;
  const MenuEntry& entry = menu.entries[static_cast<size_t>(index)];
  if (!entry.Selectable()) return;
  Handler handler = entry.handler;
  Frame* bar = menus.bar;
  ClosePullDown();
  Tk().compositor.Present();
  if (handler) handler(bar, nullptr);
}

int TitleAt(const MenuSystem& menus, int x, int y) {
  if (!menus.bar || !menus.bar->Contains(x, y)) return -1;
  for (size_t i = 0; i < menus.titles.size(); ++i)
    if (x >= menus.titles[i].x1 && x <= menus.titles[i].x2) return static_cast<int>(i);
  return -1;
}

int TitleWithHotLetter(const MenuSystem& menus, char ch) {
  char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (size_t i = 0; i < menus.titles.size(); ++i)
    if (menus.titles[i].text.hot == lower && lower != 0) return static_cast<int>(i);
  return -1;
}

// The keys of an open pull-down. Every key is taken except those that end the program.
bool MenuKey(const platform::KeyPress& key) {
  using platform::Key;
  MenuSystem& menus = Menus();
  if (!menus.pull_down) return false;
  if (key.key == Key::Break || (key.ctrl && key.key == Key::Char)) return false;
  const Menu& menu = *menus.titles[static_cast<size_t>(menus.open_title)].menu;
  int count = static_cast<int>(menus.titles.size());
  // The window delivers plain letters as typed text; a hot letter works either way.
  if (key.key == Key::None && key.text.size() == 1) {
    platform::KeyPress letter;
    letter.key = Key::Char;
    letter.ch = key.text[0];
    return MenuKey(letter);
  }
  switch (key.key) {
    case Key::Escape:
      ClosePullDown();
      return true;
    case Key::Up:
    case Key::Down: {
      int next = NextSelectable(menu, menus.current < 0 && key.key == Key::Up ? 0 : menus.current,
                                key.key == Key::Up ? -1 : 1);
      if (next >= 0) SetCurrent(menus, next);
      return true;
    }
    case Key::Left:
    case Key::Right:
      OpenPullDown(((menus.open_title + (key.key == Key::Left ? -1 : 1)) % count + count) % count);
      return true;
    case Key::Home:
    case Key::End: {
      int next = NextSelectable(menu, key.key == Key::Home ? -1 : 0, key.key == Key::Home ? 1 : -1);
      if (next >= 0) SetCurrent(menus, next);
      return true;
    }
    case Key::Enter:
      Choose(menus.current);
      return true;
    case Key::Char: {
      char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(key.ch)));
      if (key.alt) {
        int title = TitleWithHotLetter(menus, lower);
        if (title >= 0) {
          OpenPullDown(title);
          return true;
        }
      }
      for (size_t i = 0; i < menu.entries.size(); ++i) {
        if (menu.entries[i].Selectable() && menu.entries[i].text.hot == lower && lower != 0) {
          Choose(static_cast<int>(i));
          return true;
        }
      }
      return true;
    }
    default:
      return true;  // typed text and other keys mean nothing to a pull-down
  }
}

// The mouse while a pull-down is open: it is all the pull-down's.
bool MenuMouse(const MouseState& mouse) {
  MenuSystem& menus = Menus();
  if (!menus.pull_down) return false;
  bool moved = mouse.x != menus.last_x || mouse.y != menus.last_y;
  menus.last_x = mouse.x;
  menus.last_y = mouse.y;
  int title = TitleAt(menus, mouse.x, mouse.y);
  bool left_down = mouse.buttons & 1;

  if (title >= 0) {
    const MenuTitle& t = menus.titles[static_cast<size_t>(title)];
    bool hover = t.area && t.area->hover == Hover::On;
    if (mouse.LeftWentDown()) {
      // A click on the open title closes its menu again; on another title it opens that one,
      // which the press then goes on to.
      if (title == menus.open_title) {
        ClosePullDown();
      } else {
        OpenPullDown(title);
        Tk().events.KeepPress();
      }
    } else if (title != menus.open_title && (left_down || hover)) {
      OpenPullDown(title);
    }
    return true;
  }

  if (menus.pull_down->Contains(mouse.x, mouse.y)) {
    int entry = EntryAt(menus, mouse.x, mouse.y);
    const Menu& menu = *menus.titles[static_cast<size_t>(menus.open_title)].menu;
    bool selectable = entry >= 0 && menu.entries[static_cast<size_t>(entry)].Selectable();
    if (moved || left_down || mouse.LeftWentUp()) SetCurrent(menus, selectable ? entry : -1);
    if (mouse.LeftWentUp() && selectable) Choose(entry);
    return true;
  }

  // Outside the bar's titles and the pull-down: a press closes without choosing, and so does
  // the release that ends a drag out of the menu.
  if (mouse.LeftWentDown() || mouse.LeftWentUp()) ClosePullDown();
  return true;
}

// Alt+hot letter opens a title's menu while none is open.
bool BarKey(const platform::KeyPress& key) {
  MenuSystem& menus = Menus();
  if (menus.pull_down || !menus.bar || menus.bar->frozen) return false;
  if (key.key != platform::Key::Char || !key.alt || key.ctrl) return false;
  int title = TitleWithHotLetter(menus, key.ch);
  if (title < 0) return false;
  OpenPullDown(title);
  return true;
}

int TitleClicked(FrameHandle, AreaHandle area) {
  MenuSystem& menus = Menus();
  for (size_t i = 0; i < menus.titles.size(); ++i)
    if (menus.titles[i].area == area) OpenPullDown(static_cast<int>(i));
  return 0;
}

}  // namespace

MenuHandle CreateMenu(const BitmapFont& font) {
  MenuSystem& menus = Menus();
  menus.menus.push_back(std::make_unique<Menu>());
  menus.menus.back()->font = &font;
  return menus.menus.back().get();
}

void AddMenuEntry(MenuHandle menu, const std::string& text, int active, Handler handler) {
  if (!menu) return;
  MenuEntry entry;
  const size_t tab = text.find('\t');
  entry.text = ParseHotText(text.substr(0, tab));
  if (tab != std::string::npos) entry.key_text = text.substr(tab + 1);
  entry.active = active != 0;
  entry.separator = !entry.active && text == "-";
  entry.handler = handler;
  menu->entries.push_back(std::move(entry));
}

void SetMenuEntryMark(MenuHandle menu, int index, int on) {
  if (!menu || index < 0 || index >= static_cast<int>(menu->entries.size())) return;
  menu->entries[static_cast<size_t>(index)].marked = on != 0;
  MenuSystem& menus = Menus();
  if (menus.pull_down && menus.titles[static_cast<size_t>(menus.open_title)].menu == menu)
    DrawEntry(menus, index);
}

FrameHandle CreateMenuBar(int x1, int y1, int x2) {
  MenuSystem& menus = Menus();
  Toolkit& tk = Tk();
  if (menus.bar) tk.CloseFrame(menus.bar);
  const BitmapFont& font = tk.drawing.font();
  // The font's height, one blank row above and below, and the bar's bottom edge: 0 to 16 with
  // the 14-pixel font.
  Frame* bar = tk.frames.Add(Rect{x1, y1, x2, y1 + font.height_px + 2}, Layer::Normal);
  bar->movable = false;
  menus.bar = bar;
  menus.titles.clear();
  menus.next_title_x = x1 + kTitleGapPx;
  bar->on_key_click = [](platform::Key key, char) {
    if (key == platform::Key::Escape) ClosePullDown();
  };
  bar->on_close = [](Frame&) {
    MenuSystem& m = Menus();
    if (m.pull_down) Tk().CloseFrame(m.pull_down);
    Tk().events.RemoveInputHook(m.bar_hook);
    m.bar_hook = 0;
    m.bar = nullptr;
    m.titles.clear();
  };
  if (menus.bar_hook == 0) menus.bar_hook = tk.events.PushInputHook(InputHook{BarKey, nullptr});
  DrawBar(menus);
  return bar;
}

Rect MenuBarTitlesRect() {
  const MenuSystem& menus = Menus();
  if (!menus.bar || menus.titles.empty()) return kEmptyRect;
  return Rect{menus.titles.front().x1, menus.bar->rect.y1, menus.titles.back().x2,
              menus.bar->rect.y2};
}

// A frame that stands over the bar (a panel the placement rule lifted to the top edge of a short
// screen) hides the titles beneath it: each of those, and every title after it, moves right past
// the frame, so the mouse still reaches them all. Titles that end up beyond the bar stay where
// they were.
void KeepMenuTitlesClearOf(FrameHandle frame) {
  MenuSystem& menus = Menus();
  Toolkit& tk = Tk();
  if (!menus.bar || !tk.frames.IsOpen(frame) || frame == menus.bar) return;
  const Rect bar = menus.bar->rect;
  const Rect& over = frame->rect;
  if (over.y1 > bar.y2 || over.y2 < bar.y1) return;
  int shift = 0;
  for (const MenuTitle& t : menus.titles) {
    const int x1 = t.x1 + shift, x2 = t.x2 + shift;
    if (x2 >= over.x1 && x1 <= over.x2) shift += over.x2 + 1 - x1;
  }
  if (shift == 0 || menus.titles.back().x2 + shift > bar.x2) return;
  shift = 0;
  for (MenuTitle& t : menus.titles) {
    t.x1 += shift;
    t.x2 += shift;
    if (t.x2 >= over.x1 && t.x1 <= over.x2) {
      const int move = over.x2 + 1 - t.x1;
      t.x1 += move;
      t.x2 += move;
      shift += move;
    }
    t.area->rect = Rect{t.x1 - bar.x1, 0, t.x2 - bar.x1, bar.y2 - bar.y1};
  }
  menus.next_title_x = menus.titles.back().x2 + 1;
  DrawBar(menus);
}

void AddMenuBarTitle(const std::string& title, MenuHandle menu) {
  MenuSystem& menus = Menus();
  if (!menus.bar || !menu) return;
  Toolkit& tk = Tk();
  MenuTitle t;
  t.text = ParseHotText(title);
  t.menu = menu;
  t.x1 = menus.next_title_x;
  t.x2 = t.x1 + tk.painter.TextWidth(t.text.shown, MenuFont(*menu)) - 1;
  menus.next_title_x = t.x2 + 1;
  Rect bar = menus.bar->rect;
  t.area = tk.frames.AddClickArea(
      *menus.bar, Rect{t.x1 - bar.x1, 0, t.x2 - bar.x1, bar.y2 - bar.y1}, TitleClicked, Hover::On);
  menus.titles.push_back(std::move(t));
  DrawTitle(menus, static_cast<int>(menus.titles.size()) - 1);
}

void SetMenuColour(int colour) {
  Menus().menu_colour = colour & 15;
  DrawBar(Menus());
}
void SetMenuTitleColour(int colour) {
  Menus().title_colour = colour & 15;
  DrawBar(Menus());
}
void SetMenuLineColour(int colour) {
  Menus().line_colour = colour & 15;
}
void SetMenuEntryColours(int active, int inactive) {
  Menus().entry_active_colour = active & 15;
  Menus().entry_inactive_colour = inactive & 15;
}

}  // namespace toolkit
