// Whole runs that a signal reaches while they save, on Linux's unnamed
// files (the named hidden files' runs are the POSIX tests'): at a chosen
// moment of the VVC save, sent by the fault shim from inside the program
// (during the write, inside the link that gives the complete chart its
// hidden name, inside the rename, inside a rename that fails), and at random
// moments, sent from outside, on a large base; and the C library's own two
// signals.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "signal_run.h"

namespace pinchart {
namespace {

namespace fs = std::filesystem;
using test::kEarlierMpi;
using test::kEarlierVvc;
using test::kMpiName;
using test::kVvcName;
using test::Moment;
using test::ReadFile;
using test::RunResult;
using SignalRun = test::SignalRunBase;
using KilledRun = test::KilledRunBase;

// With unnamed files the signals are held from the link to the rename: an
// unnamed file being written just goes. The C library's own two signals (32
// and 33), which its mask calls leave out, are held like the rest, with
// named hidden files too.
TEST_F(SignalRun, EveryTerminatingSignalLeavesAWholeChartWithUnnamedFiles) {
    const std::vector<Moment> moments{
        {"write", true, false}, {"link", true, true}, {"swap", true, true}, {"failed-swap", true, false},
    };
    const std::vector<std::string> left{kMpiName, kVvcName, "work"};
    std::vector<int> signals = test::TerminatingSignals();
    signals.insert(signals.end(), {32, 33});
    for (const int sig : signals) {
        // SIGPIPE and SIGXFSZ the program ignores itself: see below.
        if (sig == SIGPIPE || sig == SIGXFSZ) continue;
        std::vector<Moment> at = moments;
        if (sig == 32 || sig == 33) at.insert(at.end(), {{"write", false, true}, {"swap", false, true}});
        for (const Moment& m : at) {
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
// ignored: the run goes on, and a failed rename gives its line.
TEST_F(SignalRun, IgnoredSignalsStayIgnoredWithUnnamedFiles) {
    const std::string swap_failed =
        "EFCreateError: Cannot create file \"" + (top_ / kVvcName).string() + "\". Input/output error\r\n";
    for (const int sig : {SIGPIPE, SIGXFSZ, SIGUSR1}) {
        SCOPED_TRACE(strsignal(sig));
        const std::vector<int> ignored = sig == SIGUSR1 ? std::vector<int>{SIGUSR1} : std::vector<int>{};
        RunResult run = Run("write", sig, true, ignored);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadFile(top_ / kVvcName), new_vvc_);
        EXPECT_NE(ReadFile(top_ / kMpiName), kEarlierMpi);

        run = Run("failed-swap", sig, true, ignored);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.out, swap_failed);
        EXPECT_EQ(ReadFile(top_ / kVvcName), kEarlierVvc);
        EXPECT_EQ(TopFiles(), (std::vector<std::string>{kMpiName, kVvcName, "work"}));
    }
}

TEST_F(KilledRun, UnnamedFilesLeaveNothingBehind) {
    KillAtRandomMoments({SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGKILL}, true, 6);
}

}  // namespace
}  // namespace pinchart
