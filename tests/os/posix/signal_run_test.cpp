// Whole runs that a signal reaches while they save, on every POSIX system:
// at a chosen moment of the VVC save, sent by the fault shim from inside the
// program (during the write, inside the rename over the old chart, inside a
// rename that fails), every signal that ends a process by default; and at
// random moments, sent from outside, on a large base. Each chart is the
// earlier one or the complete new one, and no hidden file is left.

#include <gtest/gtest.h>
#include <signal.h>

#include <vector>

#include "signal_run.h"

namespace pinchart {
namespace {

using test::Moment;
using SignalRun = test::SignalRunBase;
using KilledRun = test::KilledRunBase;

// The signal ends the run only once the chart is in place, or once the hidden
// file of a failed rename is gone; the MPI pass never runs. A named hidden
// file is held to the end of its save.
TEST_F(SignalRun, EveryTerminatingSignalLeavesAWholeChartAndNoHiddenFile) {
    const std::vector<Moment> moments{{"write", false, true}, {"swap", false, true}, {"failed-swap", false, false}};
    ExpectTerminatingSignalsLeaveAWholeChart(moments);
}

TEST_F(SignalRun, IgnoredSignalsStayIgnored) { ExpectIgnoredSignalsStayIgnored(false); }

TEST_F(KilledRun, NamedTemporariesAreRemovedOnTheSignal) {
    KillAtRandomMoments({SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}, false, 6);
}

}  // namespace
}  // namespace pinchart
