#pragma once
// What each system's own file gives the failures that failure_text.cpp makes:
// the absolute path and the reason for an error code, as that system spells them.

#include <filesystem>
#include <string>

namespace pinchart {

// The absolute path as the system makes it, "." and ".." resolved, in UTF-8.
std::string AbsolutePath(const std::filesystem::path& file);

// The system's description of an error code, without trailing blanks,
// line breaks and full stops.
std::string SystemErrorText(int error_code);

// The system's code for memory that it cannot give.
int OutOfMemoryCode();

// A description with its trailing blanks, line breaks and full stops taken off.
std::string TrimmedReason(std::string text);

}  // namespace pinchart
