#pragma once
// Reads a face file that fontconfig named. The name comes from a cache that
// may be out of date, so what stands there now may be a FIFO, a device or a
// folder: only a regular file is read, and opening one never waits.

#include <optional>
#include <string>
#include <vector>

namespace pinchart {

// The file's bytes; nothing when it cannot be opened or read or is not a regular file.
std::optional<std::vector<unsigned char>> ReadFaceFile(const std::string& path);

}  // namespace pinchart
