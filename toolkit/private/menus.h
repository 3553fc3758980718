// The menus' state: the menu bar with its titles, the menus they open, and the open pull-down.
// The code that draws and drives them is menu.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/pc/palette.h"
#include "toolkit/private/event_pass.h"
#include "toolkit/private/frame_stack.h"
#include "toolkit/private/hot_text.h"
#include "toolkit/toolkit.h"

namespace toolkit {

struct MenuEntry {
  HotText text;
  std::string key_text;  // the key shown at the right, after the tab
  bool marked = false;   // a check mark before the text
  bool active = true;
  bool separator = false;
  Handler handler = nullptr;
  bool Selectable() const { return active && !separator; }
};

struct Menu {
  const BitmapFont* font = nullptr;
  std::vector<MenuEntry> entries;
};

struct MenuTitle {
  HotText text;
  Menu* menu = nullptr;
  ClickArea* area = nullptr;
  int x1 = 0, x2 = 0;  // absolute
};

struct MenuSystem {
  std::vector<std::unique_ptr<Menu>> menus;
  Frame* bar = nullptr;
  std::vector<MenuTitle> titles;
  int next_title_x = 0;
  HookId bar_hook = 0;

  int menu_colour = platform::colours::kLightGrey;
  int title_colour = platform::colours::kBlack;
  int line_colour = platform::colours::kBlack;
  int entry_active_colour = platform::colours::kBlack;
  int entry_inactive_colour = platform::colours::kDarkGrey;

  // The open pull-down, if any.
  Frame* pull_down = nullptr;
  int open_title = -1;
  int current = -1;  // highlighted entry, -1 none
  HookId open_hook = 0;
  int last_x = -1, last_y = -1;
};

}  // namespace toolkit
