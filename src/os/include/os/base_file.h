#pragma once
// The base picture's file, open for reading: its size, which file it is, and
// reads at an offset, so that rows go straight into the picture's buffer.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "os/file_identity.h"

namespace pinchart {

class BaseFile {
public:
    // Throws EFOpenError naming `file` when it cannot be opened or is not a
    // regular file (a folder, FIFO, device or socket), without waiting on it.
    explicit BaseFile(const std::filesystem::path& file);
    ~BaseFile();
    BaseFile(const BaseFile&) = delete;
    BaseFile& operator=(const BaseFile&) = delete;

    std::uint64_t Size() const { return size_; }
    FileIdentity Identity() const { return identity_; }
    // Fills `out` from `offset` on; fills less only at the end of the file.
    // Throws EReadError when the system fails the read.
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out);

private:
    std::intptr_t handle_ = -1;  // the system's own handle of the open file
    std::uint64_t size_ = 0;
    FileIdentity identity_;
};

}  // namespace pinchart
