// Whole runs with a fault part-way through, on every POSIX system: the base
// picture vanishing or turning invalid between the passes, a read of it that
// fails, a file-size limit
// during a save, standard output gone on a failing run, a flush or rename
// that fails, a folder or FIFO that comes to a chart's name while it is
// saved, a folder flush that fails after the rename.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fault_run.h"

namespace pinchart {
namespace {

namespace fs = std::filesystem;
using test::BasePicture;
using test::CleanCharts;
using test::kBothChartsAndWork;
using test::kEarlierMpi;
using test::kEarlierVvc;
using test::kMpiName;
using test::kVvcName;
using test::kWriteError;
using test::RunOptions;
using test::RunProgram;
using test::RunResult;
using test::Stdout;
using test::WriteFile;
using FaultRun = test::FaultRunBase;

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

// A read of the base picture that fails (an I/O error) ends the run at the
// VVC pass, before anything is saved.
TEST_F(FaultRun, FailingReadOfTheBasePictureIsAReadErrorAndKeepsBothEarlierCharts) {
    Populate();
    const RunResult run = Run("", Stdout::Captured, {{"PINCHART_FAIL", "pread"}});
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "EReadError: Stream read error\r\n");
    EXPECT_EQ(Vvc(), kEarlierVvc);
    EXPECT_EQ(Mpi(), kEarlierMpi);
    EXPECT_EQ(TopFiles(), kBothChartsAndWork);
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

// The data that cannot be forced to the device never takes a chart's name,
// and a rename that fails leaves the earlier chart under it; neither leaves
// a hidden file. The flush is fdatasync on Linux, fsync elsewhere.
TEST_F(FaultRun, FailingFlushOrRenameKeepsBothEarlierCharts) {
    const std::string rename_error =
        "EFCreateError: Cannot create file \"" + (top_ / kVvcName).string() + "\". Input/output error\r\n";
    for (const auto& [call, line] : {std::pair{"fdatasync,fsync", kWriteError}, std::pair{"rename", rename_error}}) {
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
