// Plain POSIX renames over whatever is at the name: the look just before is
// all that refuses a folder or other file that came there, and one that comes
// between the look and the rename is replaced (a folder is still refused by
// the rename itself).

#include "posix/save_pieces.h"

namespace pinchart {

void PutInPlace(int folder, const std::string& hidden, const std::string& name, const std::filesystem::path& chart) {
    RenameOverRegular(folder, hidden, name, chart);
}

}  // namespace pinchart
