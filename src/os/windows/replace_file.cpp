// Replacing a file on Windows as its own safe save does: the new content in a
// hidden file beside the destination, deleted when its handle closes (so a
// run that is interrupted or killed while writing leaves nothing), then
// ReplaceFileW over an existing file or a move for a new one. The calls get
// full paths in their long form: ReplaceFileW does not resolve relative ones
// reliably, and the hidden name beside a chart can pass MAX_PATH.

#include "os/replace_file.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "os/failure_text.h"
#include "os/termination_signals.h"
#include "identity_of.h"
#include "unique_handle.h"

namespace pinchart {

namespace fs = std::filesystem;

struct ReplacementFile::State {
    fs::path chart;            // the name as given, for failure lines
    std::wstring destination;  // full path
    std::wstring temporary;    // full path of the hidden file
    bool replaces = false;     // a file of that name existed when checked
    DWORD attributes = 0;      // the existing file's attributes
    UniqueHandle file;
    bool temporary_exists = false;

    [[noreturn]] void Fail(DWORD error) const { throw CreateError(chart, static_cast<int>(error)); }
    // Deletes the hidden file once its handle is closed and it carries no mark.
    void RemoveTemporary() {
        if (!temporary_exists) return;
        SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(temporary.c_str());
        temporary_exists = false;
    }
};

namespace {

// A full path past MAX_PATH characters is taken only in its long form,
// which names the file exactly as given.
std::wstring LongForm(const std::wstring& full) {
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring FullPathOf(const fs::path& file) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFullPathNameW(file.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) return {};
        if (n < full.size()) return LongForm(full.substr(0, n));
        full.resize(n);
    }
}

// The file that an open of `file` reached, where a link leads: an
// overwrite writes there, and the replacement is made there. Empty where the
// system cannot say.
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

bool SetAttributes(HANDLE file, DWORD attributes) {
    FILE_BASIC_INFO basic{};  // zero times: left as they are
    basic.FileAttributes = attributes;
    return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) != 0;
}

// A name beside the destination that no other run holds: created with
// CREATE_NEW, so a name already taken is never opened.
std::wstring TemporaryName(const std::wstring& destination, unsigned attempt) {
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

}  // namespace

ReplacementFile::ReplacementFile(const fs::path& destination, std::optional<FileIdentity> kept)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.chart = destination;
    s.destination = FullPathOf(destination);
    if (s.destination.empty()) s.Fail(GetLastError());

    // A plain overwrite opens the existing file for writing: whatever would
    // refuse that (a read-only file, a folder, a file locked by another
    // program) refuses the replacement too, before anything is written.
    UniqueHandle probe(CreateFileW(s.destination.c_str(), GENERIC_WRITE | DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (probe.valid()) {
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = GetFileInformationByHandle(probe.get(), &info) != 0;
        const DWORD error = GetLastError();
        // A link in the chart's place is followed, as an overwrite follows
        // it: the file it leads to is replaced and the link stays.
        if (std::wstring reached = FinalPathOf(probe.get()); known && !reached.empty()) {
            s.destination = std::move(reached);
        }
        probe.Close();
        if (!known) s.Fail(error);
        const FileIdentity identity = IdentityOf(info);
        if (kept && *kept == identity) throw CreateError(s.chart, std::string(kIsTheSourceReason));
        // Refused as Windows refuses to open it for writing, also where the
        // process could (an administrator's backup rights, or root under Wine).
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) s.Fail(ERROR_ACCESS_DENIED);
        s.replaces = true;
        s.attributes = info.dwFileAttributes;
    } else if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) {
        // A folder in the file's place is "Access is denied", as for any overwrite.
        s.Fail(error);
    }

    // An event between creating the file and marking it would leave it.
    const HeldTerminationSignals held;
    for (unsigned attempt = 0;; ++attempt) {
        s.temporary = TemporaryName(s.destination, attempt);
        s.file = UniqueHandle(CreateFileW(s.temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_HIDDEN, nullptr));
        if (s.file.valid()) break;
        const DWORD error = GetLastError();
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100) s.Fail(error);
    }
    s.temporary_exists = true;
    // Where the file system cannot mark it, only the console handler's wait
    // and the destructor stand between an interrupted run and a stray file.
    SetDeleteOnClose(s.file.get(), true);
}

ReplacementFile::~ReplacementFile() {
    State& s = *state_;
    if (s.file.valid()) {
        SetDeleteOnClose(s.file.get(), true);
        s.file.Close();
    } else {
        s.RemoveTemporary();
    }
}

void ReplacementFile::Write(std::span<const std::uint8_t> bytes) {
    State& s = *state_;
    while (!bytes.empty()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), DWORD{1} << 30));
        DWORD wrote = 0;
        if (!WriteFile(s.file.get(), bytes.data(), want, &wrote, nullptr) || wrote == 0) throw EWriteError();
        bytes = bytes.subspan(wrote);
    }
}

void ReplacementFile::Commit() {
    State& s = *state_;
    const HeldTerminationSignals held;
    // The attributes the file will show: the old file's, or a new file's.
    const DWORD shown = s.replaces ? (s.attributes & ~DWORD{FILE_ATTRIBUTE_DIRECTORY}) : FILE_ATTRIBUTE_ARCHIVE;
    SetAttributes(s.file.get(), shown == 0 ? FILE_ATTRIBUTE_NORMAL : shown);
    if (!SetDeleteOnClose(s.file.get(), false)) {
        // Still marked: it would vanish on close. Nothing to put in place.
        const DWORD error = GetLastError();
        if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED) throw EWriteError();
    }
    // A failing close can be the first report of a write that did not reach the disk.
    const bool closed = s.file.Close();
    // From here a failure removes the complete hidden file before the held
    // events are let through, so none of them can leave it behind.
    if (!closed) {
        s.RemoveTemporary();
        throw EWriteError();
    }
    const auto fail = [&s](DWORD error) {
        s.RemoveTemporary();
        s.Fail(error);
    };

    if (!s.replaces) {
        if (MoveFileExW(s.temporary.c_str(), s.destination.c_str(), 0)) {
            s.temporary_exists = false;
            return;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) fail(error);
        // A file appeared meanwhile: replace it.
    }
    if (ReplaceFileW(s.destination.c_str(), s.temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
        s.temporary_exists = false;
        return;
    }
    const DWORD error = GetLastError();
    // The old file went meanwhile, or ReplaceFileW removed it and then could
    // not rename the new one (with no backup name, that is what this error
    // means): the new one takes the name.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
        if (MoveFileExW(s.temporary.c_str(), s.destination.c_str(), 0)) {
            s.temporary_exists = false;
            return;
        }
        // Where the old chart is gone, the hidden file is now the only copy, so it stays.
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
            GetFileAttributesW(s.destination.c_str()) == INVALID_FILE_ATTRIBUTES) {
            s.temporary_exists = false;
            s.Fail(error);
        }
    }
    fail(error);
}

}  // namespace pinchart
