// The program's end.
#include "toolkit/private/program_end.h"

#include <cstdlib>

namespace toolkit {

void ProgramEnd::End(int code) {
  // On the way out through Exit this is the second Stop in a row, so Stop must bear being
  // repeated; Refuse relies on this one.
  compositor_.Stop();
  if (behaviour_ == ExitBehaviour::Throw) throw ProgramEnded{code};
  std::exit(code);
}

void ProgramEnd::Exit() {
  compositor_.Stop();
  platform::LeaveSayingBye(machine_, out_);
  End(0);
}

void ProgramEnd::Refuse() {
  out_ << "Graphics adapter not supported: a VGA, EGA, MCGA, CGA or Hercules adapter is needed.\n";
  out_.flush();
  End(1);
}

}  // namespace toolkit
