#pragma once
// The failure line's way out: standard output, written whole and at once,
// in the form each system's console shows.

#include <string_view>

namespace pinchart {

// Writes `utf8` as it is, its line end included, to standard output. On
// Windows a console gets it as UTF-16 text, so that every letter of a path
// shows; a file or pipe gets the UTF-8 bytes. A closed or broken standard
// output is no failure.
void WriteStandardOutput(std::string_view utf8);

}  // namespace pinchart
