// Plain POSIX calls see nothing that would refuse the rename before it is
// made: the rename itself reports it.

#include "posix/save_pieces.h"

namespace pinchart {

int SystemRefusal(const ChartPlace&, bool) { return 0; }

}  // namespace pinchart
