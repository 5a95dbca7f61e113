#pragma once
// Reading a whole file that a cache named: the cache may be out of
// date, so what stands there now may be a FIFO, a device or a folder. Only a
// regular file is read, and a FIFO cannot stall the open.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pinchart {

// The file's bytes; nothing when it cannot be opened or read, is not a
// regular file, or is empty or larger than `max_bytes`.
std::optional<std::vector<unsigned char>> ReadRegularFile(const std::string& path, std::int64_t max_bytes);

}  // namespace pinchart
