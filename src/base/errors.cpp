/*
 * Builds the texts of the program's exceptions: each constructor hands a fixed class name and a
 * finished message to Exception, which keeps both apart and also joins them for what(). The two
 * file errors share one sentence pattern.
 */
#include "base/errors.h"

#include "base/terminal_text.h"

namespace pinchart {

// The base is initialised before the members, so the joined text is built while both strings are
// still whole; only then are they moved from.
Exception::Exception(std::string class_name, std::string message)
    : std::runtime_error(class_name + ": " + message),
      class_name_(std::move(class_name)),
      message_(std::move(message)) {}

namespace {

// A line break or other control character in a folder name must not split
// the failure line or drive the terminal.
std::string FileFailure(std::string_view what, std::string_view shown_path, std::string_view reason) {
    // Only the path goes through TerminalText; the reason is appended unchanged after the closing
    // quote and full stop.
    return std::string(what) + " \"" + TerminalText(shown_path) + "\". " + std::string(reason);
}

}  // namespace

EFOpenError::EFOpenError(std::string_view shown_path, std::string_view reason)
    : Exception("EFOpenError", FileFailure("Cannot open file", shown_path, reason)) {}

EFCreateError::EFCreateError(std::string_view shown_path, std::string_view reason)
    : Exception("EFCreateError", FileFailure("Cannot create file", shown_path, reason)) {}

EInvalidGraphic::EInvalidGraphic() : Exception("EInvalidGraphic", "Bitmap image is not valid") {}

EReadError::EReadError() : Exception("EReadError", "Stream read error") {}

EWriteError::EWriteError() : Exception("EWriteError", "Stream write error") {}

// Code 12 gives "System Error.  Code: 12.", a CR LF, then the reason, so this message contains a
// line break even when the reason is empty.
EOSError::EOSError(long long error_code, std::string_view reason)
    : Exception("EOSError", "System Error.  Code: " + std::to_string(error_code) + ".\r\n" + std::string(reason)) {}

EOutOfMemory::EOutOfMemory() : Exception("EOutOfMemory", "Out of memory") {}

EInvalidOperation::EInvalidOperation() : Exception("EInvalidOperation", "Canvas does not allow drawing") {}

EFontError::EFontError(std::string message) : Exception("EFontError", std::move(message)) {}

}  // namespace pinchart
