// The signals a write can raise, as each program sets them: past the file size limit a save
// fails with EFBIG in every program; a closed pipe ends a tool by SIGPIPE and is an EPIPE for
// kav. Each case runs in a child, whatever signals the test itself started with ignored.
#include "platform/dos/write_signals.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/dos/dos_files.h"
#include "tests/platform/files_fixture.h"

namespace {

using files_fixture::TempDir;
using platform::BrokenPipe;

// What the child answered by its exit code (an errno, 0 for none), or -signal when a signal
// ended it.
int InChild(BrokenPipe broken_pipe, bool inherited_ignored, const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGPIPE, inherited_ignored ? SIG_IGN : SIG_DFL);
    std::signal(SIGXFSZ, inherited_ignored ? SIG_IGN : SIG_DFL);
    platform::PrepareWriteSignals(broken_pipe);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(WriteSignals, AFileSizeLimitFailsTheSaveAndAClosedPipeEndsOnlyATool) {
  TempDir dir;
  const auto save_past_the_limit = [&] {
    const struct rlimit limit = {16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const platform::ReplaceResult saved =
        platform::ReplaceFileAtomically(dir / "BIG.C", std::string(4096, 'x'));
    return saved.ok ? 0 : saved.error == std::strerror(EFBIG) ? EFBIG : 1;
  };
  const auto write_to_a_closed_pipe = [] {
    int ends[2];
    if (::pipe(ends) != 0) return 1;
    ::close(ends[0]);
    return platform::WriteAll(ends[1], "icon") ? 0 : errno;
  };
  const struct {
    const char* name;
    BrokenPipe broken_pipe;
    bool inherited_ignored;
    std::function<int()> body;
    int outcome;
  } cases[] = {
      {"a tool saving past the limit", BrokenPipe::kEndsTheRun, false, save_past_the_limit, EFBIG},
      {"kav saving past the limit", BrokenPipe::kIgnored, false, save_past_the_limit, EFBIG},
      {"a tool writing to a closed pipe", BrokenPipe::kEndsTheRun, false, write_to_a_closed_pipe,
       -SIGPIPE},
      {"a tool started with SIGPIPE ignored", BrokenPipe::kEndsTheRun, true, write_to_a_closed_pipe,
       -SIGPIPE},
      {"kav writing to a closed pipe", BrokenPipe::kIgnored, false, write_to_a_closed_pipe, EPIPE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InChild(c.broken_pipe, c.inherited_ignored, c.body), c.outcome);
  }
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
