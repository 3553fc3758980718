// What the atomic replace asks of a standing batch.
#pragma once

namespace platform {

// True when a batch stands that will flush the file system of this directory (an open
// descriptor) at its end: a new file written there need not be flushed on its own.
bool BatchFlushesLater(int directory);

}  // namespace platform
