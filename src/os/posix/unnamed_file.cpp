// Plain POSIX has no files without a name: every new chart starts hidden.

#include <cerrno>

#include "os/failure_text.h"
#include "posix/save_pieces.h"

namespace pinchart {

UniqueFd CreateUnnamed(const ChartPlace&, mode_t, const std::filesystem::path&) { return UniqueFd(); }

bool LinkUnnamed(int, const ChartPlace&, const std::string&, const std::filesystem::path& chart) {
    throw CreateError(chart, ENOTSUP);
}

}  // namespace pinchart
