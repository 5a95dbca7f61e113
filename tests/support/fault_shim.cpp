// A test-only LD_PRELOAD module that injects one fault into a whole run of the
// program, never linked into it. Right after the VVC chart goes into place
// (the run's first successful rename, or link to a name not starting with a
// dot) it does what PINCHART_FAULT says:
//   remove:PATH   removes PATH
//   replace:PATH  replaces PATH's content by bytes that are not a BMP picture
//   fsize:BYTES   lowers the file-size limit to BYTES
// With PINCHART_NO_TMPFILE set, opening an unnamed file (O_TMPFILE) fails as on
// a file system that lacks them.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool fired = false;

void Complain(const char* what, const char* fault) {
    std::fprintf(stderr, "fault_shim: %s: %s\n", what, fault);
}

void Replace(const char* path) {
    // A PNG file's signature and first chunk head: longer than a BMP file header.
    static constexpr char kNotABmp[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
    const int fd = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0 || ::write(fd, kNotABmp, sizeof kNotABmp - 1) != static_cast<ssize_t>(sizeof kNotABmp - 1)) {
        Complain("cannot replace", path);
    }
    if (fd >= 0) ::close(fd);
}

void LowerFileSizeLimit(const char* bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = std::strtoull(bytes, nullptr, 10);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) Complain("cannot lower the file-size limit to", bytes);
}

void Fire() {
    if (fired) return;
    fired = true;
    const char* fault = std::getenv("PINCHART_FAULT");
    if (fault == nullptr) return;
    const char* colon = std::strchr(fault, ':');
    if (colon == nullptr) return Complain("no action in", fault);
    const char* argument = colon + 1;
    const auto is = [&](const char* action) {
        return std::strncmp(fault, action, static_cast<std::size_t>(colon - fault)) == 0 &&
               std::strlen(action) == static_cast<std::size_t>(colon - fault);
    };
    if (is("remove")) {
        if (::unlink(argument) != 0) Complain("cannot remove", argument);
    } else if (is("replace")) {
        Replace(argument);
    } else if (is("fsize")) {
        LowerFileSizeLimit(argument);
    } else {
        Complain("unknown action in", fault);
    }
}

template <class Fn>
Fn* Next(const char* name) {
    return reinterpret_cast<Fn*>(dlsym(RTLD_NEXT, name));
}

int AfterRename(int result) {
    if (result == 0) Fire();
    return result;
}

}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
    static auto* const next = Next<int(const char*, const char*)>("rename");
    return AfterRename(next(from, to));
}

extern "C" int renameat(int from_dir, const char* from, int to_dir, const char* to) noexcept {
    static auto* const next = Next<int(int, const char*, int, const char*)>("renameat");
    return AfterRename(next(from_dir, from, to_dir, to));
}

extern "C" int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) noexcept {
    static auto* const next = Next<int(int, const char*, int, const char*, unsigned)>("renameat2");
    return AfterRename(next(from_dir, from, to_dir, to, flags));
}

extern "C" int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) noexcept {
    static auto* const next = Next<int(int, const char*, int, const char*, int)>("linkat");
    const int result = next(from_dir, from, to_dir, to, flags);
    const char* slash = std::strrchr(to, '/');
    if ((slash != nullptr ? slash[1] : to[0]) != '.') AfterRename(result);
    return result;
}

namespace {

bool DeniesUnnamed(int flags) {
    return (flags & O_TMPFILE) == O_TMPFILE && std::getenv("PINCHART_NO_TMPFILE") != nullptr;
}

// The mode argument is there only when the flags ask for one.
mode_t ModeOf(int flags, std::va_list args) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

using OpenAt = int(int, const char*, int, ...);

int OpenAtUnlessDenied(OpenAt* next, int dir, const char* path, int flags, mode_t mode) {
    if (DeniesUnnamed(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return next(dir, path, flags, mode);
}

}  // namespace

extern "C" int openat(int dir, const char* path, int flags, ...) {
    static auto* const next = Next<OpenAt>("openat");
    std::va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAtUnlessDenied(next, dir, path, flags, mode);
}

extern "C" int openat64(int dir, const char* path, int flags, ...) {
    static auto* const next = Next<OpenAt>("openat64");
    std::va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAtUnlessDenied(next, dir, path, flags, mode);
}
