// Failure lines in POSIX terms: the working folder joined with the name,
// "." and ".." resolved; the reason as strerror gives it for errno's code.

#include <cerrno>
#include <system_error>

#include "system_text.h"

namespace pinchart {

std::string AbsolutePath(const std::filesystem::path& file) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(file, ec);
    return (ec ? file : absolute).lexically_normal().string();
}

std::string SystemErrorText(int error_code) { return TrimmedReason(std::generic_category().message(error_code)); }

int OutOfMemoryCode() { return ENOMEM; }

}  // namespace pinchart
