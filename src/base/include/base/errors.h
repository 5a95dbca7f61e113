#pragma once
// The failures of a run. Each carries the class name and message that the
// failure line shows; only the chart driver catches them.

#include <filesystem>
#include <stdexcept>
#include <string>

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

// The file could not be opened for reading.
class EFOpenError : public Exception {
public:
    EFOpenError(const std::filesystem::path& file, int error_code);
};

// A chart file could not be created.
class EFCreateError : public Exception {
public:
    EFCreateError(const std::filesystem::path& file, int error_code);
    // A reason of the program's own, where no system error applies.
    EFCreateError(const std::filesystem::path& file, const std::string& reason);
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

// The system refused a resource; the message names the error code.
class EOSError : public Exception {
public:
    explicit EOSError(int error_code);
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

// The system's code for memory that it cannot give: ENOMEM on Linux,
// ERROR_NOT_ENOUGH_MEMORY on Windows.
int OutOfMemoryCode();

}  // namespace pinchart
