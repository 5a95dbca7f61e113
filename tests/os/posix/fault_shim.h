#pragma once
// What the fault shim's files share: the next definition of a call, the
// faults that PINCHART_FAIL and PINCHART_SIGNAL ask for, and the moments
// around a rename. See fault_shim.cpp.

#include <dlfcn.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdarg>

namespace fault_shim {

template <class Fn>
Fn* Next(const char* name) {
    return reinterpret_cast<Fn*>(dlsym(RTLD_NEXT, name));
}

// Waits as PINCHART_HOLD_MS asks; then whether PINCHART_FAIL names `call`
// (if so, errno is EIO).
bool Fails(const char* call);
// Sends PINCHART_SIGNAL's signal when WHERE is its place; true when that
// place is "failed-" followed by WHERE.
bool SignalAt(const char* where);
// The fault, where it is due just before or just after a rename.
void BeforeRename();
int AfterRename(int result);

// A rename that puts the chart in place, unless it is to fail.
template <class Call>
int Swap(Call call) {
    if (SignalAt("swap") || Fails("rename")) {
        errno = EIO;
        return -1;
    }
    BeforeRename();
    return AfterRename(call());
}

// A flush of the new chart, or of a folder (which may be made to fail).
int Flush(int fd, const char* call, int (*next)(int));

using OpenAt = int(int, const char*, int, ...);
// The mode argument of an open, there only when the flags ask for one.
mode_t ModeOf(int flags, std::va_list args);
// An open that notes the new chart's file, or fails as PINCHART_NO_TMPFILE asks.
int OpenAtUnlessDenied(OpenAt* next, int dir, const char* path, int flags, mode_t mode);

}  // namespace fault_shim

// The interposer of an open call NAME (openat, and glibc's openat64 beside
// it). A macro, as each is a C name of its own whose variadic mode only its
// own body can read.
#define FAULT_SHIM_OPEN_AT(name)                                                  \
    extern "C" int name(int dir, const char* path, int flags, ...) {              \
        static auto* const next = fault_shim::Next<fault_shim::OpenAt>(#name);    \
        std::va_list args;                                                        \
        va_start(args, flags);                                                    \
        const mode_t mode = fault_shim::ModeOf(flags, args);                      \
        va_end(args);                                                             \
        return fault_shim::OpenAtUnlessDenied(next, dir, path, flags, mode);      \
    }
