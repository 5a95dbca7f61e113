// Plain POSIX has no extended attributes.

#include "posix/save_pieces.h"

namespace pinchart {

ExtendedAttributes ReadExtendedAttributes(int) { return {}; }

void CarryExtendedAttributes(int, const ExtendedAttributes&) noexcept {}

}  // namespace pinchart
