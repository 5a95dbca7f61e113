#pragma once
// The failures of a run. Each carries the class name and message that the
// failure line shows; only the chart driver catches them.

#include <stdexcept>
#include <string>
#include <string_view>

namespace pinchart {

// what() is the class name, ": " and the message, as the failure line shows them.
class Exception : public std::runtime_error {
public:
    Exception(std::string class_name, std::string message);
    const std::string& ClassName() const { return class_name_; }
    const std::string& Message() const { return message_; }

private:
    std::string class_name_;
    std::string message_;
};

// The file failures name the file by `shown_path`, the absolute path as its
// system shows it, and give `reason`, the system's words for the failure or
// the program's own; the system layer makes both (os/failure_text.h).

// The file could not be opened for reading.
class EFOpenError : public Exception {
public:
    EFOpenError(std::string_view shown_path, std::string_view reason);
};

// A chart file could not be created.
class EFCreateError : public Exception {
public:
    EFCreateError(std::string_view shown_path, std::string_view reason);
};

// The file is not a picture that the reader can hold.
class EInvalidGraphic : public Exception {
public:
    EInvalidGraphic();
};

// A read failed, or ran past the end of the data.
class EReadError : public Exception {
public:
    EReadError();
};

// A write could not be completed.
class EWriteError : public Exception {
public:
    EWriteError();
};

// The system refused a resource; the message names the system's error code
// and gives its words for it.
class EOSError : public Exception {
public:
    EOSError(long long error_code, std::string_view reason);
};

// Memory ran out while drawing.
class EOutOfMemory : public Exception {
public:
    EOutOfMemory();
};

// No drawing context could be made for a canvas operation.
class EInvalidOperation : public Exception {
public:
    EInvalidOperation();
};

// A font face could not be found or loaded.
class EFontError : public Exception {
public:
    explicit EFontError(std::string message);
};

}  // namespace pinchart
