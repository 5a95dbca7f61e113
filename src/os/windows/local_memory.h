#pragma once
// Memory that a Windows call allocates for its caller with LocalAlloc (a
// security descriptor, a message's text), freed when it goes.

#include <windows.h>

#include <memory>

namespace pinchart {

struct LocalFreeDeleter {
    void operator()(void* memory) const noexcept { LocalFree(memory); }
};

template <class T>
using LocalMemory = std::unique_ptr<T, LocalFreeDeleter>;

}  // namespace pinchart
