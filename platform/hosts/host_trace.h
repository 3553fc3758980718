// Milestones of a window host (window shown, key taken, full or partial redraw, idle wait),
// written to standard error with a CLOCK_MONOTONIC time stamp when KAV_HOST_TRACE is set, so a
// start-up benchmark can time them from outside without a debugger.
#pragma once

namespace platform {

bool HostTraceOn();
// One line "kav-host <microseconds> <what> <detail>"; does nothing unless KAV_HOST_TRACE is set.
void HostTrace(const char* what, int width_px = -1, int height_px = -1);

}  // namespace platform
