// Whole runs that a signal reaches at a chosen moment of the VVC save, sent by
// the fault shim from inside the program: during the write, inside the link
// that gives the complete chart its hidden name, inside the swap, and inside a
// swap that fails. Every signal that ends a process by default is tried, on a
// file system with unnamed files and (through the shim) without.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/picture_support.h"
#include "support/program_run.h"

namespace pinchart {
namespace {

namespace fs = std::filesystem;
using test::kMpiName;
using test::kVvcName;
using test::ReadFile;
using test::RunOptions;
using test::RunProgram;
using test::RunResult;
using test::WriteFile;

const std::string kEarlierVvc = "earlier VVC chart";
const std::string kEarlierMpi = "earlier MPI chart";

// A top folder with the working folder "work" inside it and the charts of an
// earlier run; the charts of a clean run are made once, for comparison.
class SignalRun : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(work_);
        WriteFile(work_ / "Tarvelin.bmp", test::PlainBaseFile());
        ASSERT_EQ(RunProgram(work_).out, "");
        new_vvc_ = ReadFile(top_ / kVvcName);
    }

    RunResult Run(const std::string& where, int sig, bool unnamed_files, std::vector<int> ignored = {}) {
        WriteFile(top_ / kVvcName, kEarlierVvc);
        WriteFile(top_ / kMpiName, kEarlierMpi);
        RunOptions options;
        options.ignored_signals = std::move(ignored);
        const char* asan = std::getenv("ASAN_OPTIONS");
        options.environment = {
            {"LD_PRELOAD", PINCHART_FAULT_SHIM},
            {"PINCHART_SIGNAL", where + ":" + std::to_string(sig)},
            {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"},
        };
        if (!unnamed_files) options.environment.emplace_back("PINCHART_NO_TMPFILE", "1");
        return RunProgram(work_, options);
    }

    std::vector<std::string> TopFiles() const { return test::FileNames(top_); }

    test::ScratchDir scratch_;
    fs::path top_ = scratch_.path(), work_ = top_ / "work";
    std::string new_vvc_;
};

struct Moment {
    std::string where;
    bool unnamed_files;
    bool vvc_replaced;  // the VVC chart is the new one when the signal ends the run
};

// The signal ends the run only once the chart is in place, or once the hidden
// file of a failed swap is gone; the MPI pass never runs.
TEST_F(SignalRun, EveryTerminatingSignalLeavesAWholeChartAndNoHiddenFile) {
    const std::vector<Moment> moments{
        {"write", true, false},        {"write", false, false},      {"link", true, true},
        {"swap", true, true},          {"swap", false, true},        {"failed-swap", true, false},
        {"failed-swap", false, false},
    };
    const std::vector<std::string> left{kMpiName, kVvcName, "work"};
    for (const int sig : test::TerminatingSignals()) {
        // SIGPIPE and SIGXFSZ the program ignores itself: see below.
        if (sig == SIGPIPE || sig == SIGXFSZ) continue;
        for (const Moment& m : moments) {
            SCOPED_TRACE(std::string(strsignal(sig)) + " at " + m.where +
                         (m.unnamed_files ? "" : ", without unnamed files"));
            const RunResult run = Run(m.where, sig, m.unnamed_files);
            EXPECT_EQ(run.signal, sig);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(ReadFile(top_ / kVvcName), m.vvc_replaced ? new_vvc_ : kEarlierVvc);
            EXPECT_EQ(ReadFile(top_ / kMpiName), kEarlierMpi);
            EXPECT_EQ(TopFiles(), left);
        }
    }
}

// A signal the process ignores, by its own choice or its parent's, stays
// ignored: the run goes on, and a failed swap gives its line.
TEST_F(SignalRun, IgnoredSignalsStayIgnored) {
    const std::string swap_failed =
        "EFCreateError: Cannot create file \"" + (top_ / kVvcName).string() + "\". Input/output error\r\n";
    for (const int sig : {SIGPIPE, SIGXFSZ, SIGUSR1}) {
        for (const bool unnamed_files : {true, false}) {
            SCOPED_TRACE(std::string(strsignal(sig)) + (unnamed_files ? "" : ", without unnamed files"));
            const std::vector<int> ignored = sig == SIGUSR1 ? std::vector<int>{SIGUSR1} : std::vector<int>{};
            RunResult run = Run("write", sig, unnamed_files, ignored);
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(ReadFile(top_ / kVvcName), new_vvc_);
            EXPECT_NE(ReadFile(top_ / kMpiName), kEarlierMpi);

            run = Run("failed-swap", sig, unnamed_files, ignored);
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.out, swap_failed);
            EXPECT_EQ(ReadFile(top_ / kVvcName), kEarlierVvc);
            EXPECT_EQ(TopFiles(), (std::vector<std::string>{kMpiName, kVvcName, "work"}));
        }
    }
}

}  // namespace
}  // namespace pinchart
