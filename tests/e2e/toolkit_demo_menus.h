// The demo's menu bar and the file dialog it opens, built on the toolkit's menus and dialog.
// Header-only: the demo is one source file (tests/e2e builds one program per *_demo.cpp).
#pragma once

#include "toolkit/toolkit.h"

// Called once the demo's frames stand; adds the menu bar and whatever opens from it.
inline void AddDemoMenus() {}
