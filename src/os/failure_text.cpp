/*
 * Builds the exceptions for system failures from the path made absolute and the system's text for
 * the code. They are returned, not thrown, so the throw is the caller's.
 */
#include "os/failure_text.h"

#include <cstring>

#include "system_text.h"

namespace pinchart {

// Cuts blanks, line ends and full stops from the end only. The search also matches the set's own
// terminator, so trailing NULs go too.
std::string TrimmedReason(std::string text) {
    while (!text.empty() && std::strchr(" \t\r\n.", text.back()) != nullptr) text.pop_back();
    return text;
}

EFOpenError OpenError(const std::filesystem::path& file, int error_code) {
    return EFOpenError(AbsolutePath(file), SystemErrorText(error_code));
}

EFCreateError CreateError(const std::filesystem::path& file, int error_code) {
    return EFCreateError(AbsolutePath(file), SystemErrorText(error_code));
}

EFCreateError CreateError(const std::filesystem::path& file, std::string_view reason) {
    return EFCreateError(AbsolutePath(file), reason);
}

EOSError SystemError(int error_code) { return EOSError(error_code, SystemErrorText(error_code)); }

EOSError OutOfMemoryError() { return SystemError(OutOfMemoryCode()); }

}  // namespace pinchart
