// The process's start-up on Windows: no dialog. Standard output is written
// straight to its handle (see WriteStandardOutput), so its stream's mode
// does not matter.

#include "os/process_start.h"

#include <windows.h>

namespace pinchart {

void PrepareProcess() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

}  // namespace pinchart
