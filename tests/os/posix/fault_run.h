#pragma once
// Whole runs of the built program with a fault that the test-only fault shim
// (fault_shim.cpp, preloaded, never linked into the program) injects
// part-way through. Each run must end with exactly its failure line and exit
// status 0, leave no partial chart or temporary file, and keep every chart it
// did not complete.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fault_shim_run.h"
#include "support/picture_support.h"
#include "support/program_run.h"

namespace pinchart::test {

namespace fs = std::filesystem;

inline const std::string kWriteError = "EWriteError: Stream write error\r\n";
inline const std::vector<std::string> kBothChartsAndWork{kMpiName, kVvcName, "work"};

inline std::string BasePicture() { return PlainBaseFile(); }

// The two charts of a run without faults, made once.
struct Charts {
    std::string vvc, mpi;
};

inline const Charts& CleanCharts() {
    static const Charts charts = [] {
        const ScratchDir scratch;
        const fs::path& top = scratch.path();
        fs::create_directory(top / "work");
        WriteFile(top / "work" / "Tarvelin.bmp", BasePicture());
        const RunResult run = RunProgram(top / "work");
        EXPECT_EQ(run.out, "");
        return Charts{ReadFile(top / kVvcName), ReadFile(top / kMpiName)};
    }();
    return charts;
}

// A top folder with the working folder "work" inside it, where the program
// runs; the charts land in the top folder.
class FaultRunBase : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(CleanCharts().vvc.empty()); }
    // The working folder with the base picture, and charts of an earlier run.
    void Populate() {
        fs::create_directories(top_ / "work");
        WriteFile(Base(), BasePicture());
        WriteFile(top_ / kVvcName, kEarlierVvc);
        WriteFile(top_ / kMpiName, kEarlierMpi);
    }

    // A run with the shim's fault, or a plain one when `fault` and `more` are
    // empty and `unnamed_files` holds; `more` sets the shim's other variables.
    RunResult Run(const std::string& fault, Stdout out = Stdout::Captured, ShimVariables more = {},
                  bool unnamed_files = true) {
        if (!fault.empty()) more.emplace(more.begin(), "PINCHART_FAULT", fault);
        RunOptions options = more.empty() && unnamed_files ? RunOptions{} : FaultShimOptions(more, unnamed_files);
        options.out = out;
        return RunProgram(top_ / "work", options);
    }

    // A run that ended on its failure line `line` as it should (no signal,
    // exit status 0), leaving the new VVC chart when `vvc_replaced`, else the
    // earlier one, the earlier MPI chart and no other file.
    void ExpectFailed(const RunResult& run, const std::string& line, bool vvc_replaced) const {
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.out, line);
        EXPECT_EQ(Vvc(), vvc_replaced ? CleanCharts().vvc : kEarlierVvc);
        EXPECT_EQ(Mpi(), kEarlierMpi);
        EXPECT_EQ(TopFiles(), kBothChartsAndWork);
    }

    // A run where the shim puts `what` (one of its faults: mkdir, mkfifo,
    // symlink, socket) in the VVC chart's place at `moment` (flush or rename),
    // over an earlier chart when `earlier`: what came stays as it came, the
    // run gives the reason an overwrite would, and no hidden file is left.
    void ExpectPlantedFileStays(const std::string& what, const std::string& moment, bool earlier,
                                bool unnamed_files) {
        SCOPED_TRACE(what + (earlier ? ", over an earlier chart" : ", a new chart") +
                     (unnamed_files ? "" : ", without unnamed files"));
        const fs::path vvc = top_ / kVvcName;
        fs::remove_all(top_);
        fs::create_directories(top_ / "work");
        WriteFile(Base(), BasePicture());
        if (earlier) WriteFile(vvc, kEarlierVvc);
        const RunResult run = Run(what + ":" + vvc.string(), Stdout::Captured, {{"PINCHART_FAULT_AT", moment}},
                                  unnamed_files);
        EXPECT_EQ(run.signal, 0);
        const std::string reason = what == "mkdir" ? "Is a directory" : "No such device or address";
        EXPECT_EQ(run.out, "EFCreateError: Cannot create file \"" + vvc.string() + "\". " + reason + "\r\n");
        const fs::file_type type = what == "mkfifo"    ? fs::file_type::fifo
                                   : what == "symlink" ? fs::file_type::symlink
                                   : what == "socket"  ? fs::file_type::socket
                                                       : fs::file_type::directory;
        EXPECT_EQ(fs::symlink_status(vvc).type(), type);
        if (what == "mkdir") {
            EXPECT_EQ(FileNames(vvc), std::vector<std::string>{"inside"});
        }
        EXPECT_EQ(TopFiles(), (std::vector<std::string>{kVvcName, "work"}));
    }

    fs::path Base() const { return top_ / "work" / "Tarvelin.bmp"; }
    std::string Vvc() const { return ReadFile(top_ / kVvcName); }
    std::string Mpi() const { return ReadFile(top_ / kMpiName); }
    std::vector<std::string> TopFiles() const { return FileNames(top_); }

    ScratchDir scratch_;
    fs::path top_ = scratch_.path();
};

}  // namespace pinchart::test
