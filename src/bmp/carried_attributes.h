#pragma once
// What a replacement file takes over from the file it replaces, so that the
// new file grants no one more than the old one did.

#include <sys/stat.h>

namespace pinchart {

// Gives `to` the owner, group, permission bits, extended attributes and access
// list of `from` (whose status is `old`), each where the process may set it.
// Where the access list or the group cannot be kept, the permission bits are
// narrowed instead. Never fails: what cannot be carried is left narrower.
void CarryAttributes(int from, int to, const struct stat& old);

}  // namespace pinchart
