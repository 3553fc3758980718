// The X display going away under the SDL window (a log-out, the server ending): Xlib, inside
// whatever SDL call meets it, would end the program with code 1 and no word of the unsaved work.
// Its I/O error handler is ours instead, and ends the run as a break does, never going back.
#include <dlfcn.h>

#include "platform/hosts/sdl_host.h"

namespace platform {
namespace {

// Xlib's handler is called with the display, which it does not need: libX11 is looked up where
// SDL loaded it, and no X header is needed.
int EndForLostConnection(void* /*display*/) {
  std::fprintf(stderr, "kav: the connection to the X display was lost; the session is over\n");
  EndForLostDisplay();
}

}  // namespace

void SdlHost::CatchLostDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || SDL_strcasecmp(driver, "x11") != 0) return;
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (x11 == nullptr) return;
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler")))
    set(EndForLostConnection);
  dlclose(x11);  // SDL keeps it loaded
}

}  // namespace platform
