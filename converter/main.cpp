// The kavconv program.
#include <string>
#include <vector>

#include "converter/kavconv.h"

// Drops the program name and returns RunKavconv's exit code as process status.
int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return static_cast<int>(converter::RunKavconv(arguments));
}
