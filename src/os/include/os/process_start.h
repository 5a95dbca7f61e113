#pragma once
// What the program sets up before anything else, so that whatever goes wrong
// ends in the failure line: never in a signal, a dialog or a stray stream.

namespace pinchart {

// Linux: standard streams that are closed get /dev/null, so that a file
// cannot take their numbers and receive the line; SIGPIPE and SIGXFSZ are
// ignored, so a broken pipe or a file-size limit ends in the line.
// Windows: no error dialog of the system (a missing drive, a crash) stops the
// run; standard output is binary, so nothing adds a CR to the line's CR LF.
void PrepareProcess();

}  // namespace pinchart
