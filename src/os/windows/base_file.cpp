// The base picture on Windows: opened so that other programs may read it
// meanwhile but not write it (one that holds it open for writing stops the
// run with the sharing failure); read with an offset in each call.

#include "os/base_file.h"

#include <windows.h>

#include <algorithm>

#include "os/failure_text.h"
#include "identity_of.h"
#include "unique_handle.h"

namespace pinchart {

namespace {

HANDLE Native(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

BaseFile::BaseFile(const std::filesystem::path& file) {
    // A folder cannot be opened as a file: Windows refuses it with "Access is denied".
    UniqueHandle h(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!h.valid()) throw OpenError(file, static_cast<int>(GetLastError()));
    // A device or pipe in the picture's place: no picture file.
    if (GetFileType(h.get()) != FILE_TYPE_DISK) throw OpenError(file, ERROR_BAD_DEVICE);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h.get(), &info)) throw OpenError(file, static_cast<int>(GetLastError()));
    size_ = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    identity_ = IdentityOf(info);
    handle_ = reinterpret_cast<std::intptr_t>(h.Release());
}

BaseFile::~BaseFile() { CloseHandle(Native(handle_)); }

std::size_t BaseFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const std::uint64_t at = offset + done;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, DWORD{1} << 30));
        DWORD got = 0;
        if (!ReadFile(Native(handle_), out.data() + done, want, &got, &where)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            throw EReadError();
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

}  // namespace pinchart
