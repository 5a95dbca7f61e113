// Console events on Windows. The handler runs on a thread of its own that the
// system starts for the event: it waits for the held steps to finish, keeps
// any more from starting, then lets the default handler end the process. A
// temporary file that is still being written is marked to be deleted when its
// handle closes, so ending the process removes it.

#include "os/termination_signals.h"

#include <windows.h>

namespace pinchart {

namespace {

SRWLOCK held_steps = SRWLOCK_INIT;
int hold_depth = 0;  // the program saves on one thread
bool handler_installed = false;

BOOL WINAPI WaitForHeldSteps(DWORD) {
    // Kept to the end: the process goes on until the default handler ends
    // it, and no held step may start meanwhile, only to be cut short.
    AcquireSRWLockShared(&held_steps);
    return FALSE;  // on to the default handler, which ends the process
}

}  // namespace

HeldTerminationSignals::HeldTerminationSignals() {
    if (!handler_installed) handler_installed = SetConsoleCtrlHandler(WaitForHeldSteps, TRUE) != 0;
    if (hold_depth++ == 0) AcquireSRWLockExclusive(&held_steps);
}

HeldTerminationSignals::~HeldTerminationSignals() {
    if (--hold_depth == 0) ReleaseSRWLockExclusive(&held_steps);
}

}  // namespace pinchart
