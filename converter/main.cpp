// The kavconv program.
#include <string>
#include <vector>

#include "converter/kavconv.h"
#include "platform/dos/write_signals.h"

int main(int argc, char** argv) {
  platform::PrepareWriteSignals(platform::BrokenPipe::kEndsTheRun);
  // With argc 0 nothing is skipped, so the range is empty rather than starting one past its end.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return static_cast<int>(converter::RunKavconv(arguments));
}
