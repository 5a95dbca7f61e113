// Whole runs that a signal reaches while they save, on every POSIX system:
// at a chosen moment of the VVC save, sent by the fault shim from inside the
// program (during the write, inside the rename over the old chart, inside a
// rename that fails), every signal that ends a process by default; and at
// random moments, sent from outside, on a large base. Each chart is the
// earlier one or the complete new one, and no hidden file is left.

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

// The signal ends the run only once the chart is in place, or once the hidden
// file of a failed rename is gone; the MPI pass never runs. A named hidden
// file is held to the end of its save.
TEST_F(SignalRun, EveryTerminatingSignalLeavesAWholeChartAndNoHiddenFile) {
    const std::vector<Moment> moments{{"write", false, true}, {"swap", false, true}, {"failed-swap", false, false}};
    const std::vector<std::string> left{kMpiName, kVvcName, "work"};
    const std::vector<int> signals = test::TerminatingSignals();
    for (const int sig : signals) {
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
// ignored: the run goes on, and a failed rename gives its line.
TEST_F(SignalRun, IgnoredSignalsStayIgnored) {
    const std::string swap_failed =
        "EFCreateError: Cannot create file \"" + (top_ / kVvcName).string() + "\". Input/output error\r\n";
    for (const int sig : {SIGPIPE, SIGXFSZ, SIGUSR1}) {
        SCOPED_TRACE(strsignal(sig));
        const std::vector<int> ignored = sig == SIGUSR1 ? std::vector<int>{SIGUSR1} : std::vector<int>{};
        RunResult run = Run("write", sig, false, ignored);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadFile(top_ / kVvcName), new_vvc_);
        EXPECT_NE(ReadFile(top_ / kMpiName), kEarlierMpi);

        run = Run("failed-swap", sig, false, ignored);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.out, swap_failed);
        EXPECT_EQ(ReadFile(top_ / kVvcName), kEarlierVvc);
        EXPECT_EQ(TopFiles(), (std::vector<std::string>{kMpiName, kVvcName, "work"}));
    }
}

TEST_F(KilledRun, NamedTemporariesAreRemovedOnTheSignal) {
    KillAtRandomMoments({SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}, false, 6);
}

}  // namespace
}  // namespace pinchart
