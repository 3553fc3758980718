// The window hosts that OpenWindowMachine chooses from, each in its own files (and library):
// the native X11 host on XCB, the portable SDL2 host and, in a browser, the web host. Each returns
// null with the reason in `error` when it cannot open a window here.
#pragma once

#include <memory>
#include <string>

#include "platform/pc/host.h"
#include "platform/pc/video_adapter.h"

namespace platform {

// A screen of width x height whose pixels the window shows `aspect` times as wide and tall.
std::unique_ptr<Host> OpenX11Host(const std::string& title, int width, int height,
                                  PixelAspect aspect, std::string& error);
std::unique_ptr<Host> OpenSdlHost(const std::string& title, int width, int height,
                                  PixelAspect aspect, std::string& error);
std::unique_ptr<Host> OpenWebHost(const std::string& title, int width, int height,
                                  PixelAspect aspect, std::string& error);

}  // namespace platform
