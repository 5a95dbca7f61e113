// The fault shim's interposers of the calls that only Linux (or glibc) has,
// built into the same module as tests/os/posix/fault_shim.cpp.

#include <fcntl.h>
#include <stdio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "fault_shim.h"

using namespace fault_shim;

// Stands in for C library calls by defining functions with the same unmangled names, so a test can
// make a chosen call fail or run it through a shared helper. Each wrapper looks up the function it
// hides once, on its first call, and keeps the pointer in a static local.
extern "C" int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) noexcept {
    static auto* const next = Next<int(int, const char*, int, const char*, unsigned)>("renameat2");
    // The real rename is passed as a callable, so it happens only if and when Swap invokes it.
    return Swap([&] { return next(from_dir, from, to_dir, to, flags); });
}

extern "C" int fdatasync(int fd) {
    static auto* const next = Next<int(int)>("fdatasync");
    return Flush(fd, "fdatasync", next);
}

extern "C" ssize_t fgetxattr(int fd, const char* name, void* value, size_t size) noexcept {
    static auto* const next = Next<ssize_t(int, const char*, void*, size_t)>("fgetxattr");
    return Fails("fgetxattr") ? -1 : next(fd, name, value, size);
}

extern "C" int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) noexcept {
    static auto* const next = Next<int(int, const char*, const void*, size_t, int)>("fsetxattr");
    // When failure is chosen, next is never called, so the file's attributes stay untouched.
    return Fails("fsetxattr") ? -1 : next(fd, name, value, size, flags);
}

extern "C" int fremovexattr(int fd, const char* name) noexcept {
    static auto* const next = Next<int(int, const char*)>("fremovexattr");
    return Fails("fremovexattr") ? -1 : next(fd, name);
}

extern "C" ssize_t pread64(int fd, void* bytes, size_t count, off_t offset) {
    static auto* const next = Next<ssize_t(int, void*, size_t, off_t)>("pread64");
    // Checked under "pread", although the function looked up is pread64.
    return Fails("pread") ? -1 : next(fd, bytes, count, offset);
}

FAULT_SHIM_OPEN_AT(openat64)
