#pragma once
// What the replacement's steps know of the destination and the new file on
// Windows: the content goes to a hidden file beside the destination, flushed,
// given what the old file carried, then put in place with one rename over the
// old name, so that the name holds the old file or the new one at every
// moment and a hard kill cannot leave it empty.

#include <filesystem>
#include <optional>
#include <string>

#include "carried_attributes.h"
#include "unique_handle.h"

namespace pinchart {

struct ReplaceTarget {
    std::filesystem::path chart;           // the name as given, for failure lines
    std::wstring destination;              // the file to replace: full, long form, a link followed
    std::optional<CarriedAttributes> old;  // what the file there carries; none for a new file
    std::wstring hidden;                   // full path of the hidden file
    UniqueHandle file;                     // the hidden file, open until it takes the name
};

}  // namespace pinchart
