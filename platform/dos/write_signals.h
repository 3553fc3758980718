// The signals a write can raise, as every program of ours meets them: a file larger than the
// file size limit is refused like any other failed write, and a closed pipe ends a tool quietly.
#pragma once

namespace platform {

enum class BrokenPipe {
  kEndsTheRun,  // a tool writing to standard output: ends quietly, as the shell expects
  kIgnored,     // kav: a write to a closed pipe fails with EPIPE and the run goes on
};

// SIGXFSZ is ignored, so that a write past the file size limit fails with EFBIG and is reported
// with the others; SIGPIPE is set as asked, whatever the starting program left.
void PrepareWriteSignals(BrokenPipe broken_pipe);

}  // namespace platform
