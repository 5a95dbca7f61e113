#pragma once
// The failures that carry a system's own error: the file's path shown and
// the error's reason given as that system shows them.

#include <filesystem>
#include <string_view>

#include "base/errors.h"

namespace pinchart {

EFOpenError OpenError(const std::filesystem::path& file, int error_code);
EFCreateError CreateError(const std::filesystem::path& file, int error_code);
// A reason of the program's own, where no system error applies.
EFCreateError CreateError(const std::filesystem::path& file, std::string_view reason);
EOSError SystemError(int error_code);
// The system's own failure for memory that it cannot give.
EOSError OutOfMemoryError();

}  // namespace pinchart
