// OpenWindowMachine: the window host chosen once, at start-up. The native X11 host where an X
// display is reachable (it keeps the picture and the pointer on the X server); the SDL2 host
// otherwise (Wayland, the Linux console's KMS, other systems). KAV_HOST=x11 or sdl forces one.
// The browser build has one host only: the page (web_host.cpp).
#include "platform/hosts/window_host.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/hosts/host_trace.h"
#include "platform/hosts/private/window_hosts.h"
#include "platform/pc/machine.h"

namespace platform {

#ifndef KAV_HAVE_WEB_HOST
namespace {

enum class HostChoice { Default, X11, Sdl };

HostChoice ChoiceFromEnvironment() {
  const char* value = std::getenv("KAV_HOST");
  if (value == nullptr || *value == '\0') return HostChoice::Default;
  std::string name = value;
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (name == "x11") return HostChoice::X11;
  if (name == "sdl") return HostChoice::Sdl;
  std::fprintf(stderr, "kav: KAV_HOST=%s is not a window host (x11 or sdl); choosing one.\n",
               value);
  return HostChoice::Default;
}

std::unique_ptr<Host> TryX11(const std::string& title, int w, int h, PixelAspect aspect,
                             std::string& error) {
#ifdef KAV_HAVE_X11_HOST
  return OpenX11Host(title, w, h, aspect, error);
#else
  (void)title, (void)w, (void)h, (void)aspect;
  error = "this build has no X11 window host (built without XCB)";
  return nullptr;
#endif
}

// advice: what the user can do about a failure, where it is not the display's absence.
std::unique_ptr<Host> TrySdl(const std::string& title, int w, int h, PixelAspect aspect,
                             std::string& error, std::string& advice) {
#ifdef KAV_HAVE_SDL_HOST
  constexpr const char* kSdlModule = "kav-sdl-host.so";
  // Loaded only now, so a run on the X11 host maps none of SDL2's libraries.
  std::string self_dir = "/";
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    self_dir.assign(self, static_cast<size_t>(n));
    self_dir.erase(self_dir.find_last_of('/') + 1);
  }
  std::string tried;
  for (const char* place : {"../lib/kav/", ""}) {
    const std::string path = self_dir + place + kSdlModule;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      if (tried.empty()) tried = dlerror();
      continue;
    }
    using OpenFunction = Host* (*)(const std::string&, int, int, PixelAspect, std::string&);
    auto open = reinterpret_cast<OpenFunction>(dlsym(module, "KavOpenSdlHost"));
    if (open == nullptr) {
      error = std::string("the SDL window host ") + path + " is broken: " + dlerror();
      return nullptr;
    }
    // The module stays loaded: the host's code and SDL2 live there until the program ends.
    return std::unique_ptr<Host>(open(title, w, h, aspect, error));
  }
  error = std::string("the SDL window host is not installed (") + tried + ")";
  advice = "Install it (Debian's package kav-sdl), or on an X display set KAV_HOST=x11.";
  return nullptr;
#else
  (void)title, (void)w, (void)h, (void)aspect, (void)advice;
  error = "this build has no SDL window host (built without SDL2)";
  return nullptr;
#endif
}

bool HaveX11Display() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

}  // namespace
#endif

std::unique_ptr<Machine> OpenWindowMachine(AdapterKind kind) {
  return OpenWindowMachine(kind, "KAV");
}

std::unique_ptr<Machine> OpenWindowMachine(AdapterKind kind, const std::string& title) {
  const VideoAdapter probe(kind);
  const int w = probe.visible_width(), h = probe.visible_height();
  const PixelAspect aspect = probe.pixel_aspect();
  std::string error, advice = "Set DISPLAY or run under Xvfb.";
  std::unique_ptr<Host> host;
  const char* chosen = "x11";
#ifdef KAV_HAVE_WEB_HOST
  host = OpenWebHost(title, w, h, aspect, error);
  chosen = "web";
#else
  switch (ChoiceFromEnvironment()) {
    case HostChoice::X11:
      host = TryX11(title, w, h, aspect, error);
      break;
    case HostChoice::Sdl:
      host = TrySdl(title, w, h, aspect, error, advice);
      chosen = "sdl";
      break;
    case HostChoice::Default:
#if defined(KAV_HAVE_X11_HOST)
      if (HaveX11Display()) host = TryX11(title, w, h, aspect, error);
#endif
#if defined(KAV_HAVE_SDL_HOST)
      if (!host) {
        std::string sdl_error, sdl_advice = advice;
        host = TrySdl(title, w, h, aspect, sdl_error, sdl_advice);
        chosen = "sdl";
        // Where the X display was tried and failed, its reason says more than the fallback's.
        if (!host && error.empty()) {
          error = sdl_error;
          advice = sdl_advice;
        }
      }
#else
      if (!host && !HaveX11Display()) error = "no display (DISPLAY is not set)";
#endif
      break;
  }
#endif
  if (!host) {
#if !defined(KAV_HAVE_X11_HOST) && !defined(KAV_HAVE_SDL_HOST)
    // Whatever the display, no host here could use it.
    error = "this build has no window host (it was built without XCB and without SDL2)";
    advice = "Build it again with libxcb1-dev or libsdl2-dev installed.";
#endif
    std::fprintf(stderr, "kav: cannot open a window: %s. %s\n", error.c_str(), advice.c_str());
    return nullptr;
  }
  HostTrace(chosen);
  auto machine = std::make_unique<Machine>(kind, std::move(host));
  SetCurrentMachine(machine.get());
  return machine;
}

}  // namespace platform
