#pragma once
// What the program sets up before anything else, so that whatever goes wrong
// ends in the failure line: never in a signal, a dialog or a stray stream.

namespace pinchart {

// After it, no file that the run opens can take the place of a closed
// standard stream; a broken pipe or a file-size limit gives a failure, not
// an end by signal; and no dialog of the system (a missing drive, a crash)
// stops the run.
void PrepareProcess();

}  // namespace pinchart
