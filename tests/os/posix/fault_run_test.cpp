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
using test::CleanCharts;
using test::kBothChartsAndWork;
using test::kEarlierMpi;
using test::kVvcName;
using test::kWriteError;
using test::RunResult;
using test::Stdout;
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
        ExpectFailed(Run(c.fault), c.line, true);
    }
}

// A read of the base picture that fails (an I/O error) ends the run at the
// VVC pass, before anything is saved.
TEST_F(FaultRun, FailingReadOfTheBasePictureIsAReadErrorAndKeepsBothEarlierCharts) {
    Populate();
    const RunResult run = Run("", Stdout::Captured, {{"PINCHART_FAIL", "pread"}});
    ExpectFailed(run, "EReadError: Stream read error\r\n", false);
}

TEST_F(FaultRun, FileSizeLimitDuringTheMpiSaveKeepsTheEarlierMpiChart) {
    Populate();
    // Far below the chart's size; SIGXFSZ must not end the run.
    ExpectFailed(Run("fsize:100000"), kWriteError, true);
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
            ExpectFailed(Run("", Stdout::Captured, {{"PINCHART_FAIL", call}}, unnamed_files), line, false);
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
    for (const Case& c : cases) ExpectPlantedFileStays(c.what, "flush", c.earlier, c.unnamed_files);
}

// The folder is flushed after the rename, never before: when that flush
// fails, the new chart is in place, the run gives the write error, and the
// MPI pass does not run.
TEST_F(FaultRun, FailingFolderFlushAfterTheRenameIsAFailureLineWithTheNewChartInPlace) {
    for (const bool unnamed_files : {true, false}) {
        SCOPED_TRACE(unnamed_files ? "unnamed files" : "without unnamed files");
        Populate();
        const RunResult run = Run("", Stdout::Captured, {{"PINCHART_FAIL", "folder-flush"}}, unnamed_files);
        ExpectFailed(run, kWriteError, true);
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
