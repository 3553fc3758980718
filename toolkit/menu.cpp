// Pull-down menus: the menu bar, its titles and the menus they open.
#include "toolkit/toolkit.h"

namespace toolkit {

MenuHandle CreateMenu(const BitmapFont&) { return nullptr; }
void AddMenuEntry(MenuHandle, const std::string&, int, Handler) {}
FrameHandle CreateMenuBar(int, int, int) { return nullptr; }
void AddMenuBarTitle(const std::string&, MenuHandle) {}
void SetMenuColour(int) {}
void SetMenuTitleColour(int) {}
void SetMenuLineColour(int) {}
void SetMenuEntryColours(int, int) {}

}  // namespace toolkit
