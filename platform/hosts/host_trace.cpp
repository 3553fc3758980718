// Host milestones on standard error, for the start-up benchmark (see host_trace.h).
#include "platform/hosts/host_trace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

// Writes time-stamped milestone lines to standard error when an environment variable is set and
// not empty. The variable is read once, at the first call, so later changes to it have no effect.
bool HostTraceOn() {
  static const bool on = [] {
    const char* value = std::getenv("KAV_HOST_TRACE");
    return value != nullptr && *value != '\0';
  }();
  return on;
}

void HostTrace(const char* what, int width_px, int height_px) {
  if (!HostTraceOn()) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // 2 s and 500000 ns give 2000500.
  const long long us = static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
  if (width_px >= 0) {
    std::fprintf(stderr, "kav-host %lld %s %dx%d\n", us, what, width_px, height_px);
  } else {
    std::fprintf(stderr, "kav-host %lld %s\n", us, what);
  }
}

}  // namespace platform
