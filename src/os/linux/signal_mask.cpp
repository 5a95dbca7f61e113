// The C library's mask calls leave out the two signals it keeps for its
// threads (32 and 33), so the mask is set with the system call itself, over
// the kernel's 64 signals: bit n-1 for signal n, in a sigset_t's first word.

#include "posix/signal_mask.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace pinchart {

namespace {

constexpr long kKernelSetBytes = sizeof(std::uint64_t);

}  // namespace

sigset_t HoldAllBut(std::span<const int> kept) {
    std::uint64_t held = ~std::uint64_t{0};
    for (const int sig : kept) held &= ~(std::uint64_t{1} << (sig - 1));
    sigset_t set{}, before{};
    std::memcpy(&set, &held, kKernelSetBytes);
    ::syscall(SYS_rt_sigprocmask, SIG_BLOCK, &set, &before, kKernelSetBytes);
    return before;
}

void RestoreMask(const sigset_t& mask) { ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, &mask, nullptr, kKernelSetBytes); }

}  // namespace pinchart
