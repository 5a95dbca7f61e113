// The browser's file system keeps no access lists: the permission bits say it all.

#include "posix/save_pieces.h"

namespace pinchart {

struct AccessList {};

void AccessListDeleter::operator()(AccessList* list) const noexcept { std::default_delete<AccessList>()(list); }

AccessListPtr ReadAccessList(int) { return AccessListPtr(std::make_unique<AccessList>().release()); }

bool CarryAccessList(int, const AccessList&, bool) noexcept { return true; }

}  // namespace pinchart
