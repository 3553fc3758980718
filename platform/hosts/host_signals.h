// SIGINT, SIGTERM and SIGHUP while a window host waits: caught by our own handler (a program a
// script starts may inherit SIGINT ignored), which can only set a flag and write a byte to a
// pipe; the host's wait watches that pipe and turns the flag into an interrupt.
#pragma once

namespace platform::host_signals {

void Catch();           // installs the handler and opens the pipe
void Release();         // the signals end the program the usual way again; the pipe is closed
int ReadFd();           // readable once a signal came (or Nudge wrote); -1 without a pipe
void Nudge(char byte);  // writes a byte to the pipe, as a signal would
void Drain();           // reads what stands in the pipe
bool Pending();         // a signal came and was not taken yet
bool TakePending();

}  // namespace platform::host_signals
