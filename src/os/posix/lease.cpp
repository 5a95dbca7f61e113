// Plain POSIX has no leases: an open refused as one would block is refused.

#include <cerrno>

#include "os/failure_text.h"
#include "posix/save_pieces.h"

namespace pinchart {

void WaitForLease(const std::filesystem::path& chart) { throw CreateError(chart, EWOULDBLOCK); }

}  // namespace pinchart
