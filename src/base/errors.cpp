#include "base/errors.h"

#include <cstring>

#include "base/terminal_text.h"
#include "system_text.h"

namespace pinchart {

Exception::Exception(std::string class_name, std::string message)
    : std::runtime_error(class_name + ": " + message),
      class_name_(std::move(class_name)),
      message_(std::move(message)) {}

namespace {

// The absolute path as failure lines name it: a line break or other control
// character in a folder name must not split the line or drive the terminal.
std::string FullPath(const std::filesystem::path& file) { return TerminalText(AbsolutePath(file)); }

}  // namespace

std::string TrimmedReason(std::string text) {
    while (!text.empty() && std::strchr(" \t\r\n.", text.back()) != nullptr) text.pop_back();
    return text;
}

EFOpenError::EFOpenError(const std::filesystem::path& file, int error_code)
    : Exception("EFOpenError",
                "Cannot open file \"" + FullPath(file) + "\". " + SystemErrorText(error_code)) {}

EFCreateError::EFCreateError(const std::filesystem::path& file, int error_code)
    : Exception("EFCreateError",
                "Cannot create file \"" + FullPath(file) + "\". " + SystemErrorText(error_code)) {}

EFCreateError::EFCreateError(const std::filesystem::path& file, const std::string& reason)
    : Exception("EFCreateError", "Cannot create file \"" + FullPath(file) + "\". " + reason) {}

EInvalidGraphic::EInvalidGraphic() : Exception("EInvalidGraphic", "Bitmap image is not valid") {}

EReadError::EReadError() : Exception("EReadError", "Stream read error") {}

EWriteError::EWriteError() : Exception("EWriteError", "Stream write error") {}

EOSError::EOSError(int error_code)
    : Exception("EOSError", "System Error.  Code: " + std::to_string(error_code) + ".\r\n" +
                                SystemErrorText(error_code)) {}

EOutOfMemory::EOutOfMemory() : Exception("EOutOfMemory", "Out of memory") {}

EInvalidOperation::EInvalidOperation() : Exception("EInvalidOperation", "Canvas does not allow drawing") {}

EFontError::EFontError(std::string message) : Exception("EFontError", std::move(message)) {}

}  // namespace pinchart
