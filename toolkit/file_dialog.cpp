// The file dialog: a directory listing filtered by a mask, a name field, "OK" and "CANCEL".
#include "toolkit/toolkit.h"

namespace toolkit {

void FileDialog(const std::string&, const std::string&, Handler) {}
std::string GetDialogPath(FrameHandle) { return {}; }

}  // namespace toolkit
