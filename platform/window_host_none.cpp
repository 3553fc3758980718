// OpenWindowMachine for builds without SDL: there is no window host to open.
#include <cstdio>

#include "platform/machine.h"

namespace platform {

std::unique_ptr<Machine> OpenWindowMachine(AdapterKind kind) {
  return OpenWindowMachine(kind, "KAV");
}

std::unique_ptr<Machine> OpenWindowMachine(AdapterKind, const std::string&) {
  std::fputs("kav: cannot open a window: this build has no window host (built without SDL2).\n",
             stderr);
  return nullptr;
}

}  // namespace platform
