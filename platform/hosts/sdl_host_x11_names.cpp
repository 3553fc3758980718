// On an X display, the names the SDL host's window carries as the X11 host's does: WM_CLASS
// ("kav", "Kav"; SDL gives the program's name twice) and WM_ICON_NAME, the title. SDL has loaded
// libX11 for its own use; the two calls are looked up there, so the module links no X11 of its
// own and a run on Wayland or the console needs none.
#include "platform/hosts/sdl_host.h"
// After the host's own headers: Xlib's macros (None, Bool) would change their words.
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace platform {

namespace {

// Xutil.h's XClassHint, which SDL's headers do not bring.
struct ClassHint {
  char* res_name;
  char* res_class;
};

struct X11Window {
  Display* display = nullptr;
  Window window = 0;
  void* library = nullptr;  // libX11 as SDL loaded it; null when it is not loaded
};

X11Window X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return {};
  return {info.info.x11.display, info.info.x11.window,
          dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD)};
}

template <class Function>
Function Look(const X11Window& x, const char* name) {
  return x.library ? reinterpret_cast<Function>(dlsym(x.library, name)) : nullptr;
}

void Flush(const X11Window& x) {
  if (auto flush = Look<int (*)(Display*)>(x, "XFlush")) flush(x.display);
}

}  // namespace

void SdlHost::NameX11Window() {
  const X11Window x = X11WindowOf(window_);
  if (auto set_class = Look<int (*)(Display*, Window, ClassHint*)>(x, "XSetClassHint")) {
    char name[] = "kav", program_class[] = "Kav";
    ClassHint hint = {name, program_class};
    set_class(x.display, x.window, &hint);
  }
  SetX11IconName();
  if (x.library) dlclose(x.library);
}

void SdlHost::SetX11IconName() {
  const X11Window x = X11WindowOf(window_);
  if (auto set_icon_name = Look<int (*)(Display*, Window, const char*)>(x, "XSetIconName")) {
    set_icon_name(x.display, x.window, title_.c_str());
    Flush(x);
  }
  if (x.library) dlclose(x.library);
}

}  // namespace platform
