// The critical-error box: names the file and the host's reason, with an "OK" button.
#include "toolkit/toolkit.h"

namespace toolkit {

void ShowCriticalError(const std::string&, const std::string&) {}

}  // namespace toolkit
