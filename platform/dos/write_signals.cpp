// The signals a write can raise: SIGXFSZ ignored, SIGPIPE as the program asks.
#include "platform/dos/write_signals.h"

#include <csignal>

namespace platform {

void PrepareWriteSignals(BrokenPipe broken_pipe) {
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, broken_pipe == BrokenPipe::kIgnored ? SIG_IGN : SIG_DFL);
}

}  // namespace platform
