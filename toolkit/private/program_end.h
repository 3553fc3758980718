// How the program ends: text mode, the host closed, "BYE..." and exit code 0; or, on an adapter
// the toolkit cannot serve, its message and exit code 1. Under a test session it throws
// ProgramEnded instead of ending the process.
#pragma once

#include <ostream>

#include "platform/pc/machine.h"
#include "toolkit/private/compositor.h"
#include "toolkit/session.h"

namespace toolkit {

class ProgramEnd {
 public:
  ProgramEnd(platform::Machine& machine, Compositor& compositor, ExitBehaviour behaviour,
             std::ostream& out)
      : machine_(machine), compositor_(compositor), behaviour_(behaviour), out_(out) {}
  [[noreturn]] void Exit();
  // The adapter serves no 16-colour graphics: the toolkit's message, exit code 1.
  [[noreturn]] void Refuse();

 private:
  [[noreturn]] void End(int code);
  platform::Machine& machine_;
  Compositor& compositor_;
  ExitBehaviour behaviour_;
  std::ostream& out_;
};

}  // namespace toolkit
