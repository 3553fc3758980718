// The window machine a program with a window starts on: the window host chosen once, at start-up.
#pragma once

#include <memory>
#include <string>

#include "platform/pc/machine.h"

namespace platform {

// Opens a window host (the X11 host where an X display answers, else the SDL module) on a new
// machine of the given kind and makes it current. When no window can be opened it writes why on
// standard error and returns null. The window is titled "KAV" unless a title is given.
std::unique_ptr<Machine> OpenWindowMachine(AdapterKind kind);
std::unique_ptr<Machine> OpenWindowMachine(AdapterKind kind, const std::string& title);

}  // namespace platform
