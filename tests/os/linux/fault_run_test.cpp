// Whole runs of the built program with a fault part-way through: the base
// picture vanishing or turning invalid between the passes, a full disk or a
// file-size limit during a save, no inode left for a chart, standard output
// gone on a failing run, a flush that fails, a folder or FIFO that comes to
// a chart's name while it is saved or just before it is renamed, a folder
// flush that fails after the rename.
// Each run must end with exactly its failure line and exit status 0, leave no
// partial chart or temporary file, and keep every chart it did not complete.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/picture_support.h"
#include "support/program_run.h"

namespace pinchart {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RunOptions;
using test::RunProgram;
using test::RunResult;
using test::Stdout;
using test::WriteFile;

using test::kMpiName;
using test::kVvcName;
using test::kEarlierMpi;
using test::kEarlierVvc;
const std::string kWriteError = "EWriteError: Stream write error\r\n";
const std::vector<std::string> kBothChartsAndWork{kMpiName, kVvcName, "work"};

std::string BasePicture() { return test::PlainBaseFile(); }

// The two charts of a run without faults, made once.
struct Charts {
    std::string vvc, mpi;
};

const Charts& CleanCharts() {
    static const Charts charts = [] {
        const test::ScratchDir scratch;
        const fs::path& top = scratch.path();
        fs::create_directory(top / "work");
        WriteFile(top / "work" / "Tarvelin.bmp", BasePicture());
        const RunResult run = RunProgram(top / "work");
        EXPECT_EQ(run.out, "");
        return Charts{ReadFile(top / kVvcName), ReadFile(top / kMpiName)};
    }();
    return charts;
}

// A mount point as /proc/self/mountinfo spells it, with its octal escapes undone.
std::string Unescape(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The deepest visible mount point that holds `folder`, or "" when none does.
std::string MountHolding(const fs::path& folder) {
    std::ifstream info("/proc/self/mountinfo");
    std::string line, best;
    while (std::getline(info, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        fields >> id >> parent >> device >> root >> point;
        point = Unescape(point);
        const auto rel = folder.lexically_relative(point);
        const bool holds = !rel.empty() && *rel.begin() != "..";
        if (holds && point.size() > best.size()) best = point;
    }
    return best;
}

std::uintmax_t Pages(std::uintmax_t bytes) {
    const auto page = static_cast<std::uintmax_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page;
}

// A top folder with the working folder "work" inside it, where the program
// runs; the charts land in the top folder, which may be a small tmpfs.
class FaultRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(CleanCharts().vvc.empty()); }
    void TearDown() override {
        if (mounted_) umount2(top_.c_str(), MNT_DETACH);
    }

    // Mounts a tmpfs of `pages` pages on the top folder, in a mount namespace
    // of this test process, so that no mount outlives it. Only the mount that
    // holds the top folder is made private, which also works in a chroot
    // whose root is no mount point. Returns why not.
    std::string MountTmpfs(std::uintmax_t pages, std::uintmax_t inodes = 0) {
        const std::string why = "a small tmpfs needs root; ";
        if (unshare(CLONE_NEWNS) != 0) return why + "cannot unshare the mount namespace: " + std::strerror(errno);
        const std::string holder = MountHolding(fs::weakly_canonical(top_));
        if (holder.empty()) {
            return "no mount holding " + top_.string() +
                   " is visible here (a chroot on a folder of a larger mount), so a tmpfs mounted on it would "
                   "show outside this test";
        }
        if (mount(nullptr, holder.c_str(), nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return why + "cannot make " + holder + " private: " + std::strerror(errno);
        }
        std::string size = "size=" + std::to_string(pages * static_cast<std::uintmax_t>(sysconf(_SC_PAGESIZE)));
        if (inodes != 0) size += ",nr_inodes=" + std::to_string(inodes);
        if (mount("tmpfs", top_.c_str(), "tmpfs", 0, size.c_str()) != 0) {
            return why + "cannot mount one: " + std::strerror(errno);
        }
        mounted_ = true;
        return {};
    }

    void ExpectFullDisk(std::uintmax_t pages, bool vvc_completes);

    // The working folder with the base picture, and charts of an earlier run.
    void Populate() {
        fs::create_directories(top_ / "work");
        WriteFile(Base(), BasePicture());
        WriteFile(top_ / kVvcName, kEarlierVvc);
        WriteFile(top_ / kMpiName, kEarlierMpi);
    }

    // A run with the shim's fault, or a plain one when `fault` and `more` are
    // empty; `more` sets the shim's other variables.
    RunResult Run(const std::string& fault, Stdout out = Stdout::Captured,
                  const std::vector<std::pair<std::string, std::string>>& more = {}) {
        RunOptions options;
        options.out = out;
        if (fault.empty() && more.empty()) return RunProgram(top_ / "work", options);
        // A sanitizer runtime wants to be first in the library list; the shim is.
        const char* asan = std::getenv("ASAN_OPTIONS");
        options.environment = {
            {"LD_PRELOAD", PINCHART_FAULT_SHIM},
            {"PINCHART_FAULT", fault},
            {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"},
        };
        options.environment.insert(options.environment.end(), more.begin(), more.end());
        return RunProgram(top_ / "work", options);
    }

    fs::path Base() const { return top_ / "work" / "Tarvelin.bmp"; }
    std::string Vvc() const { return ReadFile(top_ / kVvcName); }
    std::string Mpi() const { return ReadFile(top_ / kMpiName); }
    std::vector<std::string> TopFiles() const { return test::FileNames(top_); }

    test::ScratchDir scratch_;
    fs::path top_ = scratch_.path();
    bool mounted_ = false;
};

TEST_F(FaultRun, BaseChangedBetweenThePassesFailsOnlyTheMpiPass) {
    struct Case {
        std::string fault;
        std::string line;
    };
    const std::vector<Case> cases{
        {"remove:Tarvelin.bmp",
         "EFOpenError: Cannot open file \"" + Base().string() + "\". No such file or directory\r\n"},
        {"replace:Tarvelin.bmp", "EInvalidGraphic: Bitmap image is not valid\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Populate();
        const RunResult run = Run(c.fault);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.out, c.line);
        EXPECT_EQ(Vvc(), CleanCharts().vvc);
        EXPECT_EQ(Mpi(), kEarlierMpi);
        EXPECT_EQ(TopFiles(), kBothChartsAndWork);
    }
}

TEST_F(FaultRun, FileSizeLimitDuringTheMpiSaveKeepsTheEarlierMpiChart) {
    Populate();
    // Far below the chart's size; SIGXFSZ must not end the run.
    const RunResult run = Run("fsize:100000");
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, kWriteError);
    EXPECT_EQ(Vvc(), CleanCharts().vvc);
    EXPECT_EQ(Mpi(), kEarlierMpi);
    EXPECT_EQ(TopFiles(), kBothChartsAndWork);
}

// A run on a tmpfs of `pages` pages whose save runs out of space: the VVC save
// when it was not to complete, else the MPI save.
void FaultRun::ExpectFullDisk(std::uintmax_t pages, bool vvc_completes) {
    if (const std::string why = MountTmpfs(pages); !why.empty()) GTEST_SKIP() << why;
    Populate();
    const RunResult run = Run("");
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, kWriteError);
    EXPECT_EQ(Vvc(), vvc_completes ? CleanCharts().vvc : kEarlierVvc);
    EXPECT_EQ(Mpi(), kEarlierMpi);
    EXPECT_EQ(TopFiles(), kBothChartsAndWork);
}

// Room for the base picture, the two earlier charts, the captured failure line
// and half a chart; then the same with room for one whole chart more.
TEST_F(FaultRun, FullDiskDuringTheVvcSaveKeepsBothEarlierCharts) {
    const std::uintmax_t chart = Pages(CleanCharts().vvc.size());
    ExpectFullDisk(Pages(BasePicture().size()) + 3 + chart / 2, false);
}

TEST_F(FaultRun, FullDiskDuringTheMpiSaveKeepsTheEarlierMpiChart) {
    const std::uintmax_t chart = Pages(CleanCharts().vvc.size());
    ExpectFullDisk(Pages(BasePicture().size()) + 3 + chart + chart / 2, true);
}

// The new chart needs an inode before it is written: with none left the
// save is refused at once, as the file-size limit far below a chart shows.
TEST_F(FaultRun, NoInodeLeftIsRefusedBeforeWriting) {
    // The top folder, the working folder, the base picture and the two charts.
    if (const std::string why = MountTmpfs(Pages(BasePicture().size()) + 64, 5); !why.empty()) GTEST_SKIP() << why;
    Populate();
    RunOptions options;
    options.file_size_limit = 4096;
    const RunResult run = RunProgram(top_ / "work", options);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.out,
              "EFCreateError: Cannot create file \"" + (top_ / kVvcName).string() + "\". No space left on device\r\n");
    EXPECT_EQ(Vvc(), kEarlierVvc);
    EXPECT_EQ(Mpi(), kEarlierMpi);
    EXPECT_EQ(TopFiles(), kBothChartsAndWork);
}

// The data that cannot be forced to the device never takes a chart's name,
// and a rename that fails leaves the earlier chart under it; neither leaves
// a hidden file.
TEST_F(FaultRun, FailingFlushOrRenameKeepsBothEarlierCharts) {
    const std::string rename_error =
        "EFCreateError: Cannot create file \"" + (top_ / kVvcName).string() + "\". Input/output error\r\n";
    for (const auto& [call, line] : {std::pair{"fdatasync", kWriteError}, std::pair{"rename", rename_error}}) {
        for (const bool unnamed_files : {true, false}) {
            SCOPED_TRACE(std::string(call) + (unnamed_files ? ", unnamed files" : ", without unnamed files"));
            Populate();
            std::vector<std::pair<std::string, std::string>> more{{"PINCHART_FAIL", call}};
            if (!unnamed_files) more.emplace_back("PINCHART_NO_TMPFILE", "1");
            const RunResult run = Run("", Stdout::Captured, more);
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.out, line);
            EXPECT_EQ(Vvc(), kEarlierVvc);
            EXPECT_EQ(Mpi(), kEarlierMpi);
            EXPECT_EQ(TopFiles(), kBothChartsAndWork);
        }
    }
}

// A folder (with a file in it) or a FIFO that comes to the VVC chart's name
// while the chart is flushed stays there as it came: the run gives the
// reason an overwrite would, and leaves no hidden file.
TEST_F(FaultRun, NonRegularFileThatComesToAChartsNameStaysWhole) {
    struct Case {
        std::string what;
        bool earlier;  // an earlier chart was there, and goes when the folder comes
        bool unnamed_files;
    };
    const std::vector<Case> cases{
        {"mkdir", true, true}, {"mkdir", true, false},  {"mkdir", false, true},
        {"mkdir", false, false}, {"mkfifo", true, true}, {"mkfifo", false, false},
    };
    const fs::path vvc = top_ / kVvcName;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + (c.earlier ? ", over an earlier chart" : ", a new chart") +
                     (c.unnamed_files ? "" : ", without unnamed files"));
        fs::remove_all(top_);
        fs::create_directories(top_ / "work");
        WriteFile(Base(), BasePicture());
        if (c.earlier) WriteFile(vvc, kEarlierVvc);
        std::vector<std::pair<std::string, std::string>> more{{"PINCHART_FAULT_AT", "flush"}};
        if (!c.unnamed_files) more.emplace_back("PINCHART_NO_TMPFILE", "1");
        const RunResult run = Run(c.what + ":" + vvc.string(), Stdout::Captured, more);
        EXPECT_EQ(run.signal, 0);
        const std::string reason = c.what == "mkdir" ? "Is a directory" : "No such device or address";
        EXPECT_EQ(run.out, "EFCreateError: Cannot create file \"" + vvc.string() + "\". " + reason + "\r\n");
        if (c.what == "mkdir") {
            EXPECT_TRUE(fs::is_directory(vvc));
            EXPECT_EQ(test::FileNames(vvc), std::vector<std::string>{"inside"});
        } else {
            EXPECT_TRUE(fs::is_fifo(vvc));
        }
        EXPECT_EQ(TopFiles(), (std::vector<std::string>{kVvcName, "work"}));
    }
}

// The same, planted in the last moment before the rename (or the link of a
// new chart), after every look the save takes: what came stays, with the
// reason an overwrite would give, and no hidden file is left.
TEST_F(FaultRun, NonRegularFileThatComesJustBeforeTheRenameStaysWhole) {
    const fs::path vvc = top_ / kVvcName;
    for (const std::string what : {"mkfifo", "symlink", "socket", "mkdir"}) {
        for (const bool earlier : {true, false}) {
            for (const bool unnamed_files : {true, false}) {
                SCOPED_TRACE(what + (earlier ? ", over an earlier chart" : ", a new chart") +
                             (unnamed_files ? "" : ", without unnamed files"));
                fs::remove_all(top_);
                fs::create_directories(top_ / "work");
                WriteFile(Base(), BasePicture());
                if (earlier) WriteFile(vvc, kEarlierVvc);
                std::vector<std::pair<std::string, std::string>> more{{"PINCHART_FAULT_AT", "rename"}};
                if (!unnamed_files) more.emplace_back("PINCHART_NO_TMPFILE", "1");
                const RunResult run = Run(what + ":" + vvc.string(), Stdout::Captured, more);
                EXPECT_EQ(run.signal, 0);
                const std::string reason = what == "mkdir" ? "Is a directory" : "No such device or address";
                EXPECT_EQ(run.out, "EFCreateError: Cannot create file \"" + vvc.string() + "\". " + reason + "\r\n");
                const fs::file_status status = fs::symlink_status(vvc);
                const fs::file_type type = what == "mkfifo"    ? fs::file_type::fifo
                                           : what == "symlink" ? fs::file_type::symlink
                                           : what == "socket"  ? fs::file_type::socket
                                                               : fs::file_type::directory;
                EXPECT_EQ(status.type(), type);
                EXPECT_EQ(TopFiles(), (std::vector<std::string>{kVvcName, "work"}));
            }
        }
    }
}

// The folder is flushed after the rename, never before: when that flush
// fails, the new chart is in place, the run gives the write error, and the
// MPI pass does not run.
TEST_F(FaultRun, FailingFolderFlushAfterTheRenameIsAFailureLineWithTheNewChartInPlace) {
    for (const bool unnamed_files : {true, false}) {
        SCOPED_TRACE(unnamed_files ? "unnamed files" : "without unnamed files");
        Populate();
        std::vector<std::pair<std::string, std::string>> more{{"PINCHART_FAIL", "folder-flush"}};
        if (!unnamed_files) more.emplace_back("PINCHART_NO_TMPFILE", "1");
        const RunResult run = Run("", Stdout::Captured, more);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.out, kWriteError);
        EXPECT_EQ(Vvc(), CleanCharts().vvc);
        EXPECT_EQ(Mpi(), kEarlierMpi);
        EXPECT_EQ(TopFiles(), kBothChartsAndWork);
    }
}

TEST_F(FaultRun, FailingMpiPassWithoutStandardOutputStillEndsCleanly) {
    for (const Stdout out : {Stdout::Closed, Stdout::BrokenPipe}) {
        SCOPED_TRACE(out == Stdout::Closed ? "closed" : "broken pipe");
        Populate();
        const RunResult run = Run("remove:Tarvelin.bmp", out);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(Vvc(), CleanCharts().vvc);
        EXPECT_EQ(Mpi(), kEarlierMpi);
        EXPECT_FALSE(fs::exists(Base()));
        EXPECT_EQ(TopFiles(), kBothChartsAndWork);
    }
}

}  // namespace
}  // namespace pinchart
