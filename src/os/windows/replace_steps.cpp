// The replacement's steps on Windows. The calls get full paths in their long form: the hidden name beside a chart
// can pass MAX_PATH.

#include "replace_steps.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "full_path.h"
#include "identity_of.h"
#include "os/failure_text.h"
#include "os/replace_file.h"
#include "replace_target.h"

namespace pinchart {

namespace {

// The MinGW headers leave out this class of SetFileInformationByHandle.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

[[noreturn]] void Fail(const ReplaceTarget& target, DWORD error) {
    throw CreateError(target.chart, static_cast<int>(error));
}

// A full path past MAX_PATH characters is taken only in its long form,
// which names the file exactly as given.
std::wstring LongForm(const std::wstring& full) {
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// The file that an open reached, where a link leads: an overwrite writes
// there, and the replacement is made there. Empty where the system cannot say.
std::wstring FinalPathOf(HANDLE file) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return {};
        if (n < path.size()) return LongForm(path.substr(0, n));
        path.resize(n);  // too short: n is the length it needs
    }
}

// Marks the open file to be deleted when its handle closes, or takes the mark off.
bool SetDeleteOnClose(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// A name beside the destination that no other run holds: created with
// CREATE_NEW, so a name already taken is never opened.
std::wstring HiddenName(const std::wstring& destination, unsigned attempt) {
    const std::size_t slash = destination.find_last_of(L"\\/");
    const std::wstring folder = destination.substr(0, slash + 1);
    const std::wstring name = destination.substr(slash + 1);
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    std::array<wchar_t, 32> suffix{};
    std::swprintf(suffix.data(), suffix.size(), L".%08lx%08llx%04x.tmp", GetCurrentProcessId(),
                  static_cast<unsigned long long>(now.QuadPart) & 0xffffffffULL, attempt);
    return folder + L"." + name.substr(0, 200) + suffix.data();
}

// Another run's moment with a chart (its check of the old chart, or its own
// chart just renamed over the old one and not yet closed) stops an open or a
// rename of that chart for a moment: a call refused with an error that
// `passes` says may be such a moment is tried again, over about a second.
template <class Call, class Passes>
DWORD TriedForAMoment(Call call, Passes passes) {
    DWORD error = call();
    for (DWORD wait = 1; passes(error) && wait < 1024; wait *= 2) {
        Sleep(wait);
        error = call();
    }
    return error;
}

// Renames the open file over `destination` in one step. Where the system
// has it, the rename that other programs' open handles do not stop (they
// keep the old file); else the plain one. Returns the system's error code.
DWORD RenameOver(HANDLE file, const std::wstring& destination) {
    const DWORD name_bytes = static_cast<DWORD>(destination.size() * sizeof(wchar_t));
    // The information ends in the name; 8-byte units keep it aligned.
    std::vector<std::uint64_t> storage((sizeof(FILE_RENAME_INFO) + name_bytes + 7) / 8);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
    rename->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = name_bytes;
    std::memcpy(rename->FileName, destination.c_str(), name_bytes + sizeof(wchar_t));
    const auto size = static_cast<DWORD>(storage.size() * sizeof storage[0]);
    if (SetFileInformationByHandle(file, kFileRenameInfoEx, rename, size)) return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION) {
        return error;
    }
    rename->Flags = 0;
    rename->ReplaceIfExists = TRUE;
    return SetFileInformationByHandle(file, FileRenameInfo, rename, size) ? ERROR_SUCCESS : GetLastError();
}

}  // namespace

void ReplaceTargetDeleter::operator()(ReplaceTarget* target) const noexcept { std::default_delete<ReplaceTarget>()(target); }

ReplaceTargetPtr Resolve(const std::filesystem::path& destination, std::optional<FileIdentity> kept) {
    ReplaceTargetPtr owned(std::make_unique<ReplaceTarget>().release());
    ReplaceTarget& target = *owned;
    target.chart = destination;
    const std::wstring full = FullPath(destination);
    if (full.empty()) Fail(target, GetLastError());
    target.destination = LongForm(full);

    // A plain overwrite opens the existing file for writing: whatever would
    // refuse that (a read-only file, a folder, a file locked by another
    // program) refuses the replacement too, before anything is written.
    UniqueHandle probe;
    const DWORD opened = TriedForAMoment(
        [&] {
            probe = UniqueHandle(CreateFileW(target.destination.c_str(), GENERIC_WRITE | DELETE | READ_CONTROL,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            return probe.valid() ? DWORD{ERROR_SUCCESS} : GetLastError();
        },
        [](DWORD error) { return error == ERROR_SHARING_VIOLATION; });
    if (opened == ERROR_FILE_NOT_FOUND) return owned;
    // A folder in the file's place is "Access is denied", as for any overwrite.
    if (opened != ERROR_SUCCESS) Fail(target, opened);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(probe.get(), &info)) Fail(target, GetLastError());
    if (kept && *kept == IdentityOf(info)) throw CreateError(target.chart, kIsTheSourceReason);
    // Refused as Windows refuses to open it for writing, also where the
    // process could (an administrator's backup rights, or root under Wine).
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) Fail(target, ERROR_ACCESS_DENIED);
    // A link in the chart's place is followed, as an overwrite follows it:
    // the file it leads to is replaced and the link stays.
    if (std::wstring reached = FinalPathOf(probe.get()); !reached.empty()) target.destination = std::move(reached);
    target.old.emplace();
    if (const DWORD error = ReadCarriedAttributes(probe.get(), info, *target.old); error != ERROR_SUCCESS) {
        Fail(target, error);
    }
    return owned;
}

bool CreateHidden(ReplaceTarget& target) {
    for (unsigned attempt = 0;; ++attempt) {
        target.hidden = HiddenName(target.destination, attempt);
        // Shared with no one: no other program sees the new chart before it is named.
        target.file = UniqueHandle(CreateFileW(target.hidden.c_str(),
                                               GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC, 0, nullptr,
                                               CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
        if (target.file.valid()) break;
        const DWORD error = GetLastError();
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100) Fail(target, error);
    }
    // Where the file system cannot mark it, only the console handler's wait
    // and Discard stand between an interrupted run and a stray file.
    SetDeleteOnClose(target.file.get(), true);
    // Marked, an interrupted write leaves nothing: the events need not wait for the name.
    return false;
}

void Write(ReplaceTarget& target, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), DWORD{1} << 30));
        DWORD wrote = 0;
        if (!WriteFile(target.file.get(), bytes.data(), want, &wrote, nullptr) || wrote == 0) throw EWriteError();
        bytes = bytes.subspan(wrote);
    }
}

void Flush(ReplaceTarget& target) {
    if (!FlushFileBuffers(target.file.get())) throw EWriteError();
}

void Carry(ReplaceTarget& target) {
    if (!target.old) {
        // A new file's attributes; the access list stays the one the folder gave it.
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE;
        if (!SetFileInformationByHandle(target.file.get(), FileBasicInfo, &basic, sizeof basic)) {
            Fail(target, GetLastError());
        }
        return;
    }
    if (const DWORD error = ApplyCarriedAttributes(target.file.get(), *target.old); error != ERROR_SUCCESS) {
        Fail(target, error);
    }
}

void Name(ReplaceTarget& target) {
    if (!SetDeleteOnClose(target.file.get(), false)) {
        // Still marked, it would vanish on close; unmarkable, it never was.
        const DWORD error = GetLastError();
        if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED) Fail(target, error);
    }
    // A plain rename is refused while another program has the old chart open.
    const DWORD error = TriedForAMoment(
        [&] { return RenameOver(target.file.get(), target.destination); },
        [](DWORD code) { return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION; });
    if (error != ERROR_SUCCESS) Fail(target, error);
    // The data reached the device before the rename; the close has nothing more to report.
    target.file.Close();
}

void FlushFolder(ReplaceTarget& target) {
    // The rename is an entry of the folder: flushing the folder puts it on the device. A user who may not open
    // the folder for writing, or a file system that cannot flush one, leaves it to the system.
    const std::wstring folder = target.destination.substr(0, target.destination.find_last_of(L"\\/"));
    const UniqueHandle handle(CreateFileW(folder.c_str(), GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const auto left = [](DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_FUNCTION; };
    if (!handle.valid() && left(GetLastError())) return;
    if (!handle.valid() || (!FlushFileBuffers(handle.get()) && !left(GetLastError()))) throw EWriteError();
}

void Discard(ReplaceTarget& target) noexcept {
    if (!target.file.valid()) return;
    const bool marked = SetDeleteOnClose(target.file.get(), true);
    target.file.Close();
    if (!marked) DeleteFileW(target.hidden.c_str());
}

}  // namespace pinchart
