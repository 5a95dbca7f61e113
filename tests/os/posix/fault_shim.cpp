// A test-only LD_PRELOAD module that injects one fault into a whole run of the
// program, never linked into it. Right after the VVC chart goes into place
// (the run's first successful rename, or link to a name not starting with a
// dot) it does what PINCHART_FAULT says:
//   remove:PATH   removes PATH
//   replace:PATH  replaces PATH's content by bytes that are not a BMP picture
//   fsize:BYTES   lowers the file-size limit to BYTES
//   mkdir:PATH    puts a folder, with a file in it, in place of PATH
//   mkfifo:PATH   puts a FIFO in place of PATH
//   symlink:PATH  puts a symbolic link (to a missing file) in place of PATH
//   socket:PATH   puts a socket in place of PATH
// With PINCHART_FAULT_AT=flush it does so at the first flush of a chart
// (fsync, or fdatasync on Linux) instead, and with PINCHART_FAULT_AT=rename
// just before the first rename, or link to a name not starting with a dot.
// PINCHART_FAIL=CALL[,CALL...] makes every call of each CALL fail with EIO:
// fsync, fdatasync, fchmod, fchown, fgetxattr, fsetxattr, fremovexattr (the
// program makes them only to save), pread (the base picture's reads), rename
// (any of the renames that put a chart in place) or folder-flush (fsync or
// fdatasync of a folder).
// With PINCHART_HOLD_MS=MS each step of a save (the first write to a new
// chart file, each flush, change of owner, mode or attributes, link and
// rename) waits MS milliseconds first, so that another process can look at
// every step.
// With PINCHART_NO_TMPFILE set, opening an unnamed file (O_TMPFILE) fails as on
// a file system that lacks them. The calls that only Linux has (renameat2,
// fdatasync, the extended attributes', pread64, openat64) are interposed
// beside this file, in tests/os/linux/fault_shim_linux.cpp.
// PINCHART_SIGNAL=WHERE:NUMBER sends the process signal NUMBER once, at the
// first of these calls, just before it is made:
//   write        a write to the new chart file (unnamed, or a hidden name)
//   link         the link that gives a complete chart its hidden name
//   swap         the rename that puts it in place
//   failed-swap  the same, and every such rename then fails with EIO

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fault_shim.h"

namespace {

bool fired = false;
bool signal_sent = false;
int chart_fd = -1;  // the new chart file's, once opened
int held_write_fd = -1;  // the chart file whose first write was held

bool StartsWithDot(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return (slash != nullptr ? slash[1] : path[0]) == '.';
}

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

// A socket bound to `path`, left open for the rest of the run.
void MakeSocket(const char* path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || std::strlen(path) >= sizeof address.sun_path) return Complain("cannot make the socket", path);
    std::memcpy(address.sun_path, path, std::strlen(path) + 1);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        Complain("cannot bind the socket", path);
    }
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
    } else if ((is("mkdir") || is("mkfifo") || is("symlink") || is("socket")) && ::unlink(argument) != 0 &&
               errno != ENOENT) {
        Complain("cannot remove", argument);
    } else if (is("mkdir")) {
        const std::string inside = std::string(argument) + "/inside";
        const int fd = ::mkdir(argument, 0755) == 0 ? ::open(inside.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644) : -1;
        if (fd < 0) Complain("cannot make the folder", argument);
        if (fd >= 0) ::close(fd);
    } else if (is("mkfifo")) {
        if (::mkfifo(argument, 0644) != 0) Complain("cannot make the FIFO", argument);
    } else if (is("symlink")) {
        if (::symlink("missing", argument) != 0) Complain("cannot make the link", argument);
    } else if (is("socket")) {
        MakeSocket(argument);
    } else {
        Complain("unknown action in", fault);
    }
}

}  // namespace

namespace fault_shim {

// Sends the signal when WHERE is PINCHART_SIGNAL's place. True when that
// place is "failed-" followed by WHERE.
bool SignalAt(const char* where) {
    const char* wanted = std::getenv("PINCHART_SIGNAL");
    if (wanted == nullptr) return false;
    const char* colon = std::strchr(wanted, ':');
    if (colon == nullptr) return false;
    const std::string_view place(wanted, static_cast<std::size_t>(colon - wanted));
    const bool fails = place.starts_with("failed-");
    if ((fails ? place.substr(7) : place) != where) return false;
    if (!signal_sent) {
        signal_sent = true;
        ::kill(::getpid(), std::atoi(colon + 1));
    }
    return fails;
}

bool FiresAt(const char* moment) {
    const char* at = std::getenv("PINCHART_FAULT_AT");
    return at != nullptr && std::strcmp(at, moment) == 0;
}

void BeforeRename() {
    if (FiresAt("rename")) Fire();
}

int AfterRename(int result) {
    if (result == 0 && std::getenv("PINCHART_FAULT_AT") == nullptr) Fire();
    return result;
}

// Whether PINCHART_FAIL names `call`; if so, errno is EIO.
void Hold() {
    const char* ms = std::getenv("PINCHART_HOLD_MS");
    if (ms != nullptr) ::usleep(static_cast<useconds_t>(std::atoi(ms)) * 1000);
}

bool Fails(const char* call) {
    Hold();
    const char* failing = std::getenv("PINCHART_FAIL");
    if (failing == nullptr) return false;
    for (std::string_view list(failing); !list.empty();) {
        const std::size_t comma = std::min(list.find(','), list.size());
        if (list.substr(0, comma) == call) {
            errno = EIO;
            return true;
        }
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    return false;
}

}  // namespace fault_shim

namespace {

using namespace fault_shim;

bool IsFolder(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}


}  // namespace

int fault_shim::Flush(int fd, const char* call, int (*next)(int)) {
    if (IsFolder(fd)) return Fails("folder-flush") ? -1 : next(fd);
    if (FiresAt("flush")) Fire();
    return Fails(call) ? -1 : next(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static auto* const next = Next<int(const char*, const char*)>("rename");
    return Swap([&] { return next(from, to); });
}

extern "C" int renameat(int from_dir, const char* from, int to_dir, const char* to) noexcept {
    static auto* const next = Next<int(int, const char*, int, const char*)>("renameat");
    return Swap([&] { return next(from_dir, from, to_dir, to); });
}


extern "C" int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) noexcept {
    static auto* const next = Next<int(int, const char*, int, const char*, int)>("linkat");
    if (StartsWithDot(to)) SignalAt("link");
    if (!StartsWithDot(to)) BeforeRename();
    Hold();
    const int result = next(from_dir, from, to_dir, to, flags);
    if (!StartsWithDot(to)) AfterRename(result);
    return result;
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    static auto* const next = Next<ssize_t(int, const void*, size_t)>("write");
    if (fd == chart_fd && fd >= 0) {
        SignalAt("write");
        if (held_write_fd != fd) Hold();
        held_write_fd = fd;
    }
    return next(fd, bytes, count);
}

extern "C" int fsync(int fd) {
    static auto* const next = Next<int(int)>("fsync");
    return Flush(fd, "fsync", next);
}

extern "C" ssize_t pread(int fd, void* bytes, size_t count, off_t offset) {
    static auto* const next = Next<ssize_t(int, void*, size_t, off_t)>("pread");
    return Fails("pread") ? -1 : next(fd, bytes, count, offset);
}

extern "C" int fchmod(int fd, mode_t mode) noexcept {
    static auto* const next = Next<int(int, mode_t)>("fchmod");
    return Fails("fchmod") ? -1 : next(fd, mode);
}

extern "C" int fchown(int fd, uid_t owner, gid_t group) noexcept {
    static auto* const next = Next<int(int, uid_t, gid_t)>("fchown");
    return Fails("fchown") ? -1 : next(fd, owner, group);
}




namespace {

// Linux's flag for a file with no name; none elsewhere.
#ifdef O_TMPFILE
constexpr int kUnnamed = O_TMPFILE;
#else
constexpr int kUnnamed = 0;
#endif

bool IsUnnamed(int flags) { return kUnnamed != 0 && (flags & kUnnamed) == kUnnamed; }

}  // namespace

namespace fault_shim {

mode_t ModeOf(int flags, std::va_list args) {
    return (flags & O_CREAT) != 0 || IsUnnamed(flags) ? va_arg(args, mode_t) : 0;
}

int OpenAtUnlessDenied(OpenAt* next, int dir, const char* path, int flags, mode_t mode) {
    if (IsUnnamed(flags) && std::getenv("PINCHART_NO_TMPFILE") != nullptr) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int fd = next(dir, path, flags, mode);
    const bool hidden = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL) && StartsWithDot(path);
    if (fd >= 0 && (IsUnnamed(flags) || hidden)) chart_fd = fd;
    return fd;
}

}  // namespace fault_shim

FAULT_SHIM_OPEN_AT(openat)

