// Whole runs that a signal reaches while they save, on Linux's unnamed
// files (the named hidden files' runs are the POSIX tests'): at a chosen
// moment of the VVC save, sent by the fault shim from inside the program
// (during the write, inside the link that gives the complete chart its
// hidden name, inside the rename, inside a rename that fails), and at random
// moments, sent from outside, on a large base; and the C library's own two
// signals.

#include <gtest/gtest.h>
#include <signal.h>

#include <vector>

#include "signal_run.h"

namespace pinchart {
namespace {

using test::Moment;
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
    ExpectTerminatingSignalsLeaveAWholeChart(moments, {32, 33}, {{"write", false, true}, {"swap", false, true}});
}

TEST_F(SignalRun, IgnoredSignalsStayIgnoredWithUnnamedFiles) { ExpectIgnoredSignalsStayIgnored(true); }

TEST_F(KilledRun, UnnamedFilesLeaveNothingBehind) {
    KillAtRandomMoments({SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGKILL}, true, 6);
}

}  // namespace
}  // namespace pinchart
