// The signals a window host's wait wakes for (see host_signals.h).
#include "platform/hosts/host_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace platform::host_signals {

namespace {

// Turns a terminating signal into a flag and a byte in a pipe, so that a wait on ReadFd wakes and
// the flag can then be taken. Catch comes first and Release last; signals that arrive before
// TakePending merge into one.
std::atomic<bool> pending{false};
int pipe_fds[2] = {-1, -1};
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnTerminatingSignal(int) {
  // The flag is set first, so whoever the byte wakes already finds it.
  pending.store(true);
  Nudge('s');
}

}  // namespace

void Catch() {
  if (pipe_fds[0] < 0 && pipe(pipe_fds) == 0) {
    // Both ends are non-blocking: a full pipe must not stall the handler, and Drain must stop once
    // the pipe is empty.
    for (int fd : pipe_fds) fcntl(fd, F_SETFL, O_NONBLOCK);
  }
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnTerminatingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : kSignals) sigaction(s, &action, nullptr);
}

void Release() {
  // The handlers go first, so a later signal does not reach for a closed pipe.
  for (int s : kSignals) signal(s, SIG_DFL);
  for (int& fd : pipe_fds) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int ReadFd() {
  return pipe_fds[0];
}

void Nudge(char byte) {
  if (pipe_fds[1] >= 0) [[maybe_unused]]
    ssize_t n = write(pipe_fds[1], &byte, 1);
}

void Drain() {
  char bytes[16];
  while (pipe_fds[0] >= 0 && read(pipe_fds[0], bytes, sizeof bytes) > 0) {
  }
}

bool Pending() {
  return pending.load();
}

bool TakePending() {
  return pending.exchange(false);
}

}  // namespace platform::host_signals
