// Whole runs of pinchart.exe as a Windows user makes them: success on the
// sample, each failure line with the system's own reason for its code, and
// the charts replaced whole, keeping what Windows' own replacement keeps,
// through console events, hard kills and a second run at once.

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bmp/bmp_reader.h"
#include "canvas/bmp_file.h"
#include "support/bmp_builder.h"
#include "support/program_run.h"

namespace pinchart {
namespace {

namespace fs = std::filesystem;

// FormatMessageW's text for the code, as the program trims it, in UTF-8.
std::string SystemText(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide(text, n);
    LocalFree(text);
    while (!wide.empty() && std::wstring_view(L" \t\r\n.").find(wide.back()) != std::wstring_view::npos) {
        wide.pop_back();
    }
    const std::u8string utf8 = fs::path(wide).u8string();
    return {utf8.begin(), utf8.end()};
}

// The path as the line shows it: full, with backslashes, in UTF-8.
std::string Shown(const fs::path& file) {
    const std::u8string utf8 = fs::path(file).make_preferred().u8string();
    return {utf8.begin(), utf8.end()};
}

class WindowsRun : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directory(work_); }
    fs::path Vvc() const { return scratch_ / test::kVvcName; }
    fs::path Mpi() const { return scratch_ / test::kMpiName; }
    void PlaceBase(const std::string& bytes) const { test::WriteFile(work_ / "Tarvelin.bmp", bytes); }
    std::string CreateErrorLine(DWORD code) const {
        return "EFCreateError: Cannot create file \"" + Shown(Vvc()) + "\". " + SystemText(code) + "\r\n";
    }

    test::ScratchDir scratch_;
    fs::path work_ = fs::absolute(scratch_ / "run");
};

TEST_F(WindowsRun, SampleGivesBothChartsAndNothingElse) {
    fs::copy_file(fs::path(PINCHART_TEST_DATA) / ".." / "sample" / "Tarvelin.bmp", work_ / "Tarvelin.bmp");
    const test::RunResult run = test::RunProgram(work_);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(test::FileNames(scratch_.path()), (std::vector<std::string>{test::kMpiName, test::kVvcName, "run"}));
    const Dib base = ReadBmpFile(work_ / "Tarvelin.bmp");
    for (const fs::path& chart : {Vvc(), Mpi()}) {
        const Dib dib = ReadBmpFile(chart);
        EXPECT_EQ(dib.width, base.width);
        EXPECT_EQ(dib.height, base.height);
        EXPECT_EQ(dib.bit_count, base.bit_count);
        EXPECT_NE(test::ReadFileBytes(chart), test::ReadFileBytes(work_ / "Tarvelin.bmp")) << "nothing drawn";
        // A new chart is an ordinary file, not hidden like the file it was written as.
        EXPECT_EQ(GetFileAttributesW(chart.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), 0u);
    }
}

TEST_F(WindowsRun, FailureLinesGiveTheSystemsReasonForTheirCode) {
    const struct {
        const char* name;
        void (*make)(const fs::path& work);
        std::string line;
    } cases[] = {
        {"missing base", [](const fs::path&) {},
         "EFOpenError: Cannot open file \"" + Shown(work_ / "Tarvelin.bmp") + "\". " +
             SystemText(ERROR_FILE_NOT_FOUND) + "\r\n"},
        {"folder as base", [](const fs::path& work) { fs::create_directory(work / "Tarvelin.bmp"); },
         "EFOpenError: Cannot open file \"" + Shown(work_ / "Tarvelin.bmp") + "\". " +
             SystemText(ERROR_ACCESS_DENIED) + "\r\n"},
        {"not a picture",
         [](const fs::path& work) {
             test::WriteFile(work / "Tarvelin.bmp", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
         },
         "EInvalidGraphic: Bitmap image is not valid\r\n"},
        {"cut in its header", [](const fs::path& work) { test::WriteFile(work / "Tarvelin.bmp", "BM\x10\0"); },
         "EReadError: Stream read error\r\n"},
        {"over 2 GiB of pixels",
         [](const fs::path& work) {
             test::InfoFields info;
             info.width = 40000;
             info.height = 40000;
             test::WriteFileBytes(work / "Tarvelin.bmp", test::BmpBuilder().FileHeader().InfoHeader(info).Build());
         },
         "EOSError: System Error.  Code: " + std::to_string(ERROR_NOT_ENOUGH_MEMORY) + ".\r\n" +
             SystemText(ERROR_NOT_ENOUGH_MEMORY) + "\r\n"},
        {"folder in the chart's place",
         [](const fs::path& work) {
             test::WriteFile(work / "Tarvelin.bmp", test::PlainBaseFile(60));
             fs::create_directory(work.parent_path() / test::kVvcName);
         },
         CreateErrorLine(ERROR_ACCESS_DENIED)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ScratchDir scratch;
        const fs::path work = fs::absolute(scratch / "run");
        fs::create_directory(work);
        c.make(work);
        std::string line = c.line;
        // The expected lines name this fixture's folder; each case runs in its own.
        for (std::size_t at; (at = line.find(Shown(scratch_.path()))) != std::string::npos;) {
            line.replace(at, Shown(scratch_.path()).size(), Shown(scratch.path()));
        }
        const test::RunResult run = test::RunProgram(work);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.out, line);
        EXPECT_FALSE(fs::exists(scratch / test::kMpiName));
    }
}

TEST_F(WindowsRun, ReadOnlyChartIsRefusedBeforeWritingAndStaysAsItWas) {
    PlaceBase(test::PlainBaseFile(60));
    test::WriteFile(Vvc(), "the earlier chart");
    ASSERT_TRUE(SetFileAttributesW(Vvc().c_str(), FILE_ATTRIBUTE_READONLY));
    const test::RunResult run = test::RunProgram(work_);
    EXPECT_EQ(run.out, CreateErrorLine(ERROR_ACCESS_DENIED));
    EXPECT_EQ(test::ReadFile(Vvc()), "the earlier chart");
    EXPECT_EQ(GetFileAttributesW(Vvc().c_str()) & ~DWORD{FILE_ATTRIBUTE_ARCHIVE}, DWORD{FILE_ATTRIBUTE_READONLY});
    EXPECT_EQ(test::FileNames(scratch_.path()), (std::vector<std::string>{test::kVvcName, "run"}));
    SetFileAttributesW(Vvc().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A chart's name that is another name of the base picture (a hard link) is
// refused before writing, and the run stops there.
TEST_F(WindowsRun, BasePictureIsNeverReplacedByAChart) {
    const std::string base = test::PlainBaseFile(60);
    PlaceBase(base);
    ASSERT_TRUE(CreateHardLinkW(Vvc().c_str(), (work_ / "Tarvelin.bmp").c_str(), nullptr));
    const test::RunResult run = test::RunProgram(work_);
    EXPECT_EQ(run.out,
              "EFCreateError: Cannot create file \"" + Shown(Vvc()) + "\". Is the file the picture was loaded from\r\n");
    EXPECT_EQ(test::ReadFile(work_ / "Tarvelin.bmp"), base);
    EXPECT_EQ(test::FileNames(scratch_.path()), (std::vector<std::string>{test::kVvcName, "run"}));
}

// Other programs may read the base picture during a run but not write it: one
// that holds it open for writing stops the run with the sharing failure.
TEST_F(WindowsRun, BasePictureOpenForWritingElsewhereStopsTheRun) {
    PlaceBase(test::PlainBaseFile(60));
    const fs::path base = work_ / "Tarvelin.bmp";
    {
        const test::OwnedHandle reader(CreateFileW(base.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_NE(reader.get(), INVALID_HANDLE_VALUE);
        EXPECT_EQ(test::RunProgram(work_).out, "");
    }
    fs::remove(Vvc());
    fs::remove(Mpi());
    const test::OwnedHandle writer(CreateFileW(base.c_str(), GENERIC_READ | GENERIC_WRITE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(writer.get(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(test::RunProgram(work_).out, "EFOpenError: Cannot open file \"" + Shown(base) + "\". " +
                                               SystemText(ERROR_SHARING_VIOLATION) + "\r\n");
    EXPECT_EQ(test::FileNames(scratch_.path()), (std::vector<std::string>{"run"}));
}

// Whether the system renames a file over one that another handle holds
// open, sharing deletion: Windows' rename with POSIX semantics does, where
// the file system has it; Wine's does not.
bool RenamesOverAnOpenFile(const fs::path& folder) {
    const fs::path held_name = folder / "held", moved_name = folder / "moved";
    test::WriteFile(held_name, "held");
    test::WriteFile(moved_name, "moved");
    bool renamed = false;
    {
        const test::OwnedHandle held(CreateFileW(held_name.c_str(), GENERIC_READ,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        const test::OwnedHandle moved(
            CreateFileW(moved_name.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        const std::wstring target = held_name.wstring();
        std::vector<std::uint64_t> storage((sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t) + 7) / 8);
        auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
        rename->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
        rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
        std::memcpy(rename->FileName, target.c_str(), (target.size() + 1) * sizeof(wchar_t));
        renamed = SetFileInformationByHandle(moved.get(), static_cast<FILE_INFO_BY_HANDLE_CLASS>(22) /* RenameInfoEx */,
                                             rename, static_cast<DWORD>(storage.size() * sizeof storage[0])) != 0;
    }
    fs::remove(held_name);
    fs::remove(moved_name);
    return renamed;
}

// Another program that holds a chart open without sharing it stops a plain
// overwrite; the run is refused before writing and the chart is left alone.
// Putting the new chart in its place deletes the old one's name, so a holder
// that shares reading and writing but not deletion refuses it too. One that
// shares all three lets it be replaced where the system renames over an open
// file; elsewhere the rename is refused once the chart is written, and the
// earlier chart stays.
TEST_F(WindowsRun, ChartHeldOpenWithoutSharingIsRefusedBeforeWriting) {
    PlaceBase(test::PlainBaseFile(60));
    const bool renames_over_open = RenamesOverAnOpenFile(scratch_.path());
    const struct {
        const char* name;
        DWORD share;
        std::string line;
    } cases[] = {
        {"shared with no one", 0, CreateErrorLine(ERROR_SHARING_VIOLATION)},
        {"shared for reading", FILE_SHARE_READ, CreateErrorLine(ERROR_SHARING_VIOLATION)},
        {"shared for reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE, CreateErrorLine(ERROR_SHARING_VIOLATION)},
        {"shared for reading and deleting", FILE_SHARE_READ | FILE_SHARE_DELETE,
         CreateErrorLine(ERROR_SHARING_VIOLATION)},
        {"shared for all three", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
         renames_over_open ? "" : CreateErrorLine(ERROR_ACCESS_DENIED)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Mpi());
        test::WriteFile(Vvc(), "the earlier chart");
        {
            const test::OwnedHandle held(CreateFileW(Vvc().c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING,
                                                     FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_NE(held.get(), INVALID_HANDLE_VALUE);
            const test::RunResult run = test::RunProgram(work_);
            EXPECT_EQ(run.out, c.line);
        }
        if (c.line.empty()) {
            EXPECT_EQ(ReadBmpFile(Vvc()).width, 1700);
            EXPECT_EQ(test::FileNames(scratch_.path()),
                      (std::vector<std::string>{test::kMpiName, test::kVvcName, "run"}));
        } else {
            EXPECT_EQ(test::ReadFile(Vvc()), "the earlier chart");
            EXPECT_EQ(test::FileNames(scratch_.path()), (std::vector<std::string>{test::kVvcName, "run"}));
        }
    }
}

// A file's access list (DACL) in the system's text form; empty where it cannot be read.
std::wstring AccessListText(const fs::path& file) {
    PSECURITY_DESCRIPTOR security = nullptr;
    if (GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                              nullptr, &security) != ERROR_SUCCESS) {
        return {};
    }
    wchar_t* text = nullptr;
    const bool made = ConvertSecurityDescriptorToStringSecurityDescriptorW(security, SDDL_REVISION_1,
                                                                            DACL_SECURITY_INFORMATION, &text, nullptr);
    std::wstring out = made ? text : L"";
    LocalFree(text);
    LocalFree(security);
    return out;
}

bool SetAccessList(const fs::path& file, const std::wstring& text) {
    PSECURITY_DESCRIPTOR security = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &security, nullptr)) {
        return false;
    }
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(security, &present, &dacl, &defaulted);
    std::wstring name = file.wstring();
    const bool set = SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                           dacl, nullptr) == ERROR_SUCCESS;
    LocalFree(security);
    return set;
}

// A replaced chart keeps the earlier one's attributes and access list, here
// one that gives everyone full access, which a new file in the folder would
// not get; a new chart is an ordinary file with the folder's access list.
TEST_F(WindowsRun, ReplacedChartKeepsItsAttributesAndAccessList) {
    PlaceBase(test::PlainBaseFile(60));
    test::WriteFile(Vvc(), "the earlier chart");
    test::WriteFile(Mpi(), "the earlier chart");
    const std::wstring folders = AccessListText(Mpi());
    ASSERT_TRUE(SetAccessList(Vvc(), AccessListText(Vvc()) + L"(A;;FA;;;WD)"));
    const std::wstring widened = AccessListText(Vvc());
    ASSERT_NE(widened, folders) << "the test shows nothing";
    const DWORD hidden = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(SetFileAttributesW(Vvc().c_str(), hidden));
    ASSERT_TRUE(SetFileAttributesW(Mpi().c_str(), FILE_ATTRIBUTE_NORMAL));
    const test::RunResult run = test::RunProgram(work_);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(GetFileAttributesW(Vvc().c_str()), hidden);
    EXPECT_EQ(GetFileAttributesW(Mpi().c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u);
    EXPECT_EQ(AccessListText(Vvc()), widened);
    EXPECT_EQ(AccessListText(Mpi()), folders);
    EXPECT_EQ(ReadBmpFile(Vvc()).width, 1700);
    EXPECT_EQ(test::FileNames(scratch_.path()), (std::vector<std::string>{test::kMpiName, test::kVvcName, "run"}));
}

// The time that a file's creation is set to, or false.
bool SetCreationTime(const fs::path& file, FILETIME creation) {
    const test::OwnedHandle open(CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return SetFileTime(open.get(), &creation, nullptr, nullptr) != 0;
}

ULONGLONG CreationTime(const fs::path& file) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data);
    return (ULONGLONG{data.ftCreationTime.dwHighDateTime} << 32) | data.ftCreationTime.dwLowDateTime;
}

TEST_F(WindowsRun, ReplacedChartKeepsItsCreationTime) {
    PlaceBase(test::PlainBaseFile(60));
    test::WriteFile(Vvc(), "the earlier chart");
    const FILETIME long_ago{0xd53e8000, 0x01c07385};  // 1 January 2001
    if (!SetCreationTime(Vvc(), long_ago) ||
        CreationTime(Vvc()) != ((ULONGLONG{long_ago.dwHighDateTime} << 32) | long_ago.dwLowDateTime)) {
        GTEST_SKIP() << "the file system keeps no creation time that a program sets: Wine's is the Linux file's";
    }
    EXPECT_EQ(test::RunProgram(work_).out, "");
    EXPECT_EQ(CreationTime(Vvc()), (ULONGLONG{long_ago.dwHighDateTime} << 32) | long_ago.dwLowDateTime);
    EXPECT_EQ(ReadBmpFile(Vvc()).width, 1700);
}

// A symbolic link in a chart's place is followed, as an overwrite follows
// it: the file it leads to, in another folder, gets the chart and the link
// stays. Replacing the name instead would leave the link's file as it was,
// or, where the replacement moves the file the name opens, delete it.
TEST_F(WindowsRun, SymbolicLinkInAChartsPlaceGetsTheChartWhereItLeads) {
    PlaceBase(test::PlainBaseFile(60));
    const fs::path elsewhere = scratch_.path() / "elsewhere";
    fs::create_directory(elsewhere);
    test::WriteFile(elsewhere / "kept.bmp", "the earlier chart");
    CreateSymbolicLinkW(Vvc().c_str(), (elsewhere / "kept.bmp").c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    const DWORD link = GetFileAttributesW(Vvc().c_str());
    if (link == INVALID_FILE_ATTRIBUTES || (link & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
        test::ReadFile(Vvc()) != "the earlier chart") {
        GTEST_SKIP() << "no symbolic link can be made here: Wine's CreateSymbolicLinkW makes none, and Windows "
                        "makes one only with the privilege or in developer mode";
    }
    const test::RunResult run = test::RunProgram(work_);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBmpFile(elsewhere / "kept.bmp").width, 1700);
    EXPECT_NE(GetFileAttributesW(Vvc().c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u) << "the link was replaced";
    EXPECT_EQ(test::FileNames(elsewhere), std::vector<std::string>{"kept.bmp"});
    EXPECT_EQ(test::FileNames(scratch_.path()),
              (std::vector<std::string>{test::kMpiName, test::kVvcName, "elsewhere", "run"}));
}

// Letters from Latin and Greek to CJK, and a character outside the Basic
// Multilingual Plane (a surrogate pair in UTF-16), each as its UTF-8 bytes.
TEST_F(WindowsRun, PathOutsideAsciiIsUtf8InARedirectedLineThatEndsInOneCrLf) {
    const struct {
        const char* name;
        const char8_t* folder;
        const char* utf8;
    } cases[] = {
        {"Latin and Greek", u8"Kytkent\u00e4 \u03a9", "Kytkent\xc3\xa4 \xce\xa9"},
        {"Cyrillic", u8"\u0421\u0445\u0435\u043c\u0430", "\xd0\xa1\xd1\x85\xd0\xb5\xd0\xbc\xd0\xb0"},
        {"CJK", u8"\u914d\u7dda\u56f3", "\xe9\x85\x8d\xe7\xb7\x9a\xe5\x9b\xb3"},
        {"outside the BMP", u8"plug \U0001F50C", "plug \xf0\x9f\x94\x8c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = scratch_.path() / fs::path(c.folder);
        const fs::path work = folder / "run";
        fs::create_directories(work);
        test::WriteFile(work / "Tarvelin.bmp", test::PlainBaseFile(60));
        fs::create_directory(folder / test::kVvcName);
        const test::RunResult run = test::RunProgram(work);
        EXPECT_EQ(run.out, "EFCreateError: Cannot create file \"" + Shown(folder / test::kVvcName) + "\". " +
                               SystemText(ERROR_ACCESS_DENIED) + "\r\n");
        EXPECT_NE(run.out.find(c.utf8), std::string::npos);
        EXPECT_EQ(run.out.find("\r\r"), std::string::npos);
    }
}

// A run folder just short of MAX_PATH characters, as a console can enter,
// puts the charts and their hidden files past it; they are written all the
// same, new and over earlier ones.
TEST_F(WindowsRun, ChartsPastMaxPathAreWrittenAndReplaced) {
    fs::path folder = scratch_.path();
    while (Shown(folder).size() < MAX_PATH - 20) {
        folder /= std::string(std::min<std::size_t>(100, MAX_PATH - 20 - Shown(folder).size()), 'x');
    }
    const fs::path work = folder / "run";
    ASSERT_LT(Shown(work).size(), std::size_t{MAX_PATH});
    fs::create_directories(work);
    test::WriteFile(work / "Tarvelin.bmp", test::PlainBaseFile(60));
    for (const char* pass : {"new", "over earlier ones"}) {
        SCOPED_TRACE(pass);
        const test::RunResult run = test::RunProgram(work);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(test::FileNames(folder), (std::vector<std::string>{test::kMpiName, test::kVvcName, "run"}));
        EXPECT_GT(Shown(folder / test::kVvcName).size(), std::size_t{MAX_PATH});
        EXPECT_EQ(ReadBmpFile(folder / test::kVvcName).width, 1700);
    }
}

// The seed of a test's random choices: PINCHART_TEST_SEED where it is set,
// so that a failure can be replayed, else a new one; printed either way.
std::uint32_t TestSeed() {
    const char* given = std::getenv("PINCHART_TEST_SEED");
    const std::uint32_t seed = given != nullptr ? static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10))
                                                : std::random_device()();
    std::printf("PINCHART_TEST_SEED=%u\n", seed);
    ::testing::Test::RecordProperty("PINCHART_TEST_SEED", std::to_string(seed));
    return seed;
}

// How long Wine may take, after it reports a process ended, to close the
// process's handles and so delete its marked files: seconds on a loaded
// machine. A file that is still there after it is one that the run left.
constexpr ULONGLONG kSettleMs = 30000;

// What a run left in the charts' folder, each file read once it has settled:
// Wine may report a killed process ended a moment before it has closed its
// handles, and with them deleted a hidden file that was still being written.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> SettledFiles(
    const fs::path& folder, const std::vector<std::vector<std::uint8_t>>& settled) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    for (const std::string& name : test::FileNames(folder)) {
        if (name == "run") continue;
        std::vector<std::uint8_t> bytes = test::ReadFileBytes(folder / name);
        const ULONGLONG until = GetTickCount64() + kSettleMs;
        while (name.starts_with(".") && fs::exists(folder / name) && GetTickCount64() < until) {
            if (std::find(settled.begin(), settled.end(), bytes) != settled.end()) break;
            Sleep(20);
            bytes = test::ReadFileBytes(folder / name);
        }
        if (fs::exists(folder / name)) files.emplace_back(name, std::move(bytes));
    }
    return files;
}

// Whether a hidden file of the chart `chart` is in `folder`.
bool HiddenFileThere(const fs::path& folder, const std::string& chart) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder / ("." + chart + ".*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

// Returns once the run `process` is writing the chart `chart`, or has ended.
void WaitUntilWriting(HANDLE process, const fs::path& folder, const std::string& chart) {
    while (!HiddenFileThere(folder, chart) && WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
    }
}

// TerminateProcess cannot be held back. Killed at any moment of a save, a
// run leaves each chart's name holding the earlier chart or the whole new
// one, never nothing and never part of one. A hidden file may stay beside a
// chart: an empty one where the kill came between creating it and marking it
// to go with the process, or the whole new chart where it came in the calls
// that put it in place; nothing else.
TEST_F(WindowsRun, HardKillDuringASaveLeavesEachChartsNameAWholeChart) {
    PlaceBase(test::PlainBaseFile(1000));
    // A first run gives the charts, and the time that a save takes.
    const test::OwnedHandle first(test::StartQuietProgram(work_));
    WaitUntilWriting(first.get(), scratch_.path(), test::kVvcName);
    const ULONGLONG writing = GetTickCount64();
    while (HiddenFileThere(scratch_.path(), test::kVvcName)) {
    }
    const auto save_ms = static_cast<DWORD>(GetTickCount64() - writing);
    WaitForSingleObject(first.get(), INFINITE);
    const std::vector<std::uint8_t> vvc = test::ReadFileBytes(Vvc()), mpi = test::ReadFileBytes(Mpi());
    const std::vector<std::uint8_t> earlier_vvc(test::kEarlierVvc.begin(), test::kEarlierVvc.end()),
        earlier_mpi(test::kEarlierMpi.begin(), test::kEarlierMpi.end());
    std::mt19937 random(TestSeed());
    // From the hidden file's start to twice a save's time, so that some
    // kills come once the chart is in place.
    std::uniform_int_distribution<DWORD> delay_ms(0, 2 * save_ms + 2);
    int replaced = 0, kept = 0;
    for (int kill = 0; kill < 60; ++kill) {
        const std::string& chart = random() % 2 == 0 ? test::kVvcName : test::kMpiName;
        const DWORD delay = delay_ms(random);
        SCOPED_TRACE("kill " + std::to_string(kill) + ", " + std::to_string(delay) + " ms into the save of " + chart);
        test::WriteFile(Vvc(), test::kEarlierVvc);
        test::WriteFile(Mpi(), test::kEarlierMpi);
        const test::OwnedHandle process(test::StartQuietProgram(work_));
        ASSERT_NE(process.get(), nullptr);
        WaitUntilWriting(process.get(), scratch_.path(), chart);
        if (WaitForSingleObject(process.get(), delay) == WAIT_TIMEOUT) TerminateProcess(process.get(), 9);
        WaitForSingleObject(process.get(), INFINITE);
        std::vector<std::string> names;
        for (const auto& [name, bytes] : SettledFiles(scratch_.path(), {vvc, mpi, {}})) {
            SCOPED_TRACE(name);
            names.push_back(name);
            const bool of_vvc = name == test::kVvcName || name.starts_with("." + test::kVvcName + ".");
            const std::vector<std::uint8_t>& whole = of_vvc ? vvc : mpi;
            if (name == test::kVvcName || name == test::kMpiName) {
                EXPECT_TRUE(bytes == whole || bytes == (of_vvc ? earlier_vvc : earlier_mpi)) << bytes.size() << " bytes";
                if (name == chart) ++(bytes == whole ? replaced : kept);
                continue;
            }
            const bool hidden = of_vvc || name.starts_with("." + test::kMpiName + ".");
            EXPECT_TRUE(hidden && name.ends_with(".tmp")) << "a file of no chart";
            EXPECT_TRUE(bytes.empty() || bytes == whole) << bytes.size() << " bytes";
            fs::remove(scratch_.path() / name);
        }
        EXPECT_TRUE(std::find(names.begin(), names.end(), test::kVvcName) != names.end()) << "no VVC chart";
        EXPECT_TRUE(std::find(names.begin(), names.end(), test::kMpiName) != names.end()) << "no MPI chart";
    }
    // Else the kills came too late or too early to show anything.
    EXPECT_GT(replaced, 0);
    EXPECT_GT(kept, 0);
}

// Two runs at once in one folder, over earlier charts: each run succeeds and
// leaves both charts whole, and nothing else stays in the folder.
TEST_F(WindowsRun, TwoRunsAtOnceOverEarlierChartsBothSucceedAndLeaveNothingElse) {
    PlaceBase(test::PlainBaseFile(4000));
    test::RunProgram(work_);
    const std::vector<std::uint8_t> vvc = test::ReadFileBytes(Vvc()), mpi = test::ReadFileBytes(Mpi());
    for (int pair = 0; pair < 10; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        test::StartedRun first = test::StartProgram(work_);
        test::StartedRun second = test::StartProgram(work_);
        for (test::StartedRun* started : {&first, &second}) {
            const test::RunResult run = test::FinishRun(std::move(*started));
            EXPECT_EQ(run.exit_status, 0);
            EXPECT_EQ(run.out, "");
        }
        EXPECT_EQ(test::ReadFileBytes(Vvc()), vvc);
        EXPECT_EQ(test::ReadFileBytes(Mpi()), mpi);
        EXPECT_EQ(test::FileNames(scratch_.path()),
                  (std::vector<std::string>{test::kMpiName, test::kVvcName, "run"}));
    }
}

// Console events as the system delivers them: it starts a thread in each
// program of the console at kernelbase's CtrlRoutine, which runs the
// program's handlers. Ctrl+C goes through the console the test shares with
// the program; Ctrl+Break and the console's closing are delivered by starting
// that thread directly, since Wine's GenerateConsoleCtrlEvent refuses
// Ctrl+Break (ERROR_INVALID_HANDLE, for any process group) and a test cannot
// close a console that it shares.
bool SendThroughTheConsole(HANDLE, DWORD event) { return GenerateConsoleCtrlEvent(event, 0) != 0; }

bool SendAsTheSystemDoes(HANDLE process, DWORD event) {
    const HMODULE kernelbase = GetModuleHandleW(L"kernelbase.dll");
    const FARPROC found = kernelbase != nullptr ? GetProcAddress(kernelbase, "CtrlRoutine") : nullptr;
    if (found == nullptr) return false;
    // The routine takes the event as a thread's one argument.
    LPTHREAD_START_ROUTINE routine = nullptr;
    static_assert(sizeof routine == sizeof found);
    std::memcpy(&routine, &found, sizeof routine);
    const test::OwnedHandle thread(CreateRemoteThread(process, nullptr, 0, routine,
                                                      reinterpret_cast<void*>(static_cast<ULONG_PTR>(event)), 0,
                                                      nullptr));
    return thread.get() != nullptr;
}

// Each event ends the run; the program's charts are each the earlier one or
// a whole new one, and no hidden file stays, also when the event comes while
// a chart is put in place. The test survives the events that reach it with a
// handler of its own.
TEST_F(WindowsRun, ConsoleEventsDuringTheSaveLeaveTheEarlierChartOrTheWholeNewOne) {
    PlaceBase(test::PlainBaseFile(4000));
    test::RunProgram(work_);
    const std::vector<std::uint8_t> vvc = test::ReadFileBytes(Vvc()), mpi = test::ReadFileBytes(Mpi());
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    ASSERT_TRUE(SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE));
    const struct {
        const char* name;
        DWORD event;
        bool (*send)(HANDLE process, DWORD event);
    } cases[] = {
        {"Ctrl+C", CTRL_C_EVENT, SendThroughTheConsole},
        {"Ctrl+Break", CTRL_BREAK_EVENT, SendAsTheSystemDoes},
        {"console closed", CTRL_CLOSE_EVENT, SendAsTheSystemDoes},
    };
    // One run, the event sent once the chart's hidden file is there and
    // `delay` ms more; true where a chart stayed the earlier one.
    const auto interrupted_run = [&](const auto& c, const std::string& chart, DWORD delay) {
        test::WriteFile(Vvc(), "the earlier chart");
        test::WriteFile(Mpi(), "the earlier chart");
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        const fs::path program = PINCHART_PROGRAM;
        const test::OwnedHandle process(
            test::StartProcess(program, test::QuotedWord(program.wstring()), work_, false, 0, startup));
        EXPECT_NE(process.get(), nullptr) << GetLastError();
        WaitUntilWriting(process.get(), scratch_.path(), chart);
        Sleep(delay);
        // A run that has ended meanwhile takes no thread.
        const bool sent = c.send(process.get(), c.event);
        EXPECT_TRUE(sent || WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0) << GetLastError();
        EXPECT_EQ(WaitForSingleObject(process.get(), 30000), WAIT_OBJECT_0) << "the event was held forever";
        bool earlier = false;
        for (const auto& [file, whole] : {std::pair{Vvc(), &vvc}, std::pair{Mpi(), &mpi}}) {
            if (test::ReadFile(file) == "the earlier chart") {
                earlier = true;
            } else {
                EXPECT_EQ(test::ReadFileBytes(file), *whole);
            }
        }
        // Wine may close the ended process's handles, and with them delete
        // its marked file, a moment after it reports the end.
        std::vector<std::string> names;
        const ULONGLONG until = GetTickCount64() + kSettleMs;
        while ((names = test::FileNames(scratch_.path())).size() > 3 && GetTickCount64() < until) Sleep(20);
        for (const std::string& name : names) {
            if (!name.starts_with(".")) continue;
            ADD_FAILURE() << "left: " << name << ", " << fs::file_size(scratch_.path() / name) << " bytes";
            fs::remove(scratch_.path() / name);
        }
        return earlier;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int interrupted = 0;
        // A chart is written within milliseconds: the short delays meet the
        // writing, the longer ones the calls that put it in place and the
        // drawing of the next.
        for (const std::string& chart : {test::kVvcName, test::kMpiName}) {
            for (const DWORD delay : std::initializer_list<DWORD>{0, 1, 2, 4, 8, 16, 32}) {
                SCOPED_TRACE(chart + ", then " + std::to_string(delay) + " ms");
                interrupted += interrupted_run(c, chart, delay) ? 1 : 0;
            }
        }
        EXPECT_GT(interrupted, 0) << "no run was interrupted: the test shows nothing";
    }
    FreeConsole();
}

}  // namespace
}  // namespace pinchart
