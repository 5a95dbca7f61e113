#pragma once
// Whole runs that a signal reaches while they save: at a chosen moment of the
// VVC save, sent by the fault shim from inside the program, or at random
// moments, sent from outside, on a large base.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fault_shim_run.h"
#include "support/picture_support.h"
#include "support/program_run.h"

namespace pinchart::test {

namespace fs = std::filesystem;

struct Moment {
    std::string where;
    bool unnamed_files;
    bool vvc_replaced;  // the VVC chart is the new one when the signal ends the run
};

// A top folder with the working folder "work" inside it and the charts of an
// earlier run; the charts of a clean run are made once, for comparison.
class SignalRunBase : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(work_);
        WriteFile(work_ / "Tarvelin.bmp", PlainBaseFile());
        ASSERT_EQ(RunProgram(work_).out, "");
        new_vvc_ = ReadFile(top_ / kVvcName);
    }

    RunResult Run(const std::string& where, int sig, bool unnamed_files, std::vector<int> ignored = {}) {
        WriteFile(top_ / kVvcName, kEarlierVvc);
        WriteFile(top_ / kMpiName, kEarlierMpi);
        RunOptions options = FaultShimOptions({{"PINCHART_SIGNAL", where + ":" + std::to_string(sig)}}, unnamed_files);
        options.ignored_signals = std::move(ignored);
        return RunProgram(work_, options);
    }

    std::vector<std::string> TopFiles() const { return FileNames(top_); }

    void ExpectTerminatingSignalsLeaveAWholeChart(const std::vector<Moment>& moments,
                                                  const std::vector<int>& extra = {},
                                                  const std::vector<Moment>& extra_moments = {});
    void ExpectIgnoredSignalsStayIgnored(bool unnamed_files);

    ScratchDir scratch_;
    fs::path top_ = scratch_.path(), work_ = top_ / "work";
    std::string new_vvc_;
};

// Every signal that ends a process by default, and the `extra` ones, sent at
// each of `moments` (the `extra` ones at `extra_moments` too), ends the run
// with the VVC chart whole, old or new, the MPI pass not run, and no hidden
// file left.
inline void SignalRunBase::ExpectTerminatingSignalsLeaveAWholeChart(const std::vector<Moment>& moments,
                                                                    const std::vector<int>& extra,
                                                                    const std::vector<Moment>& extra_moments) {
    const std::vector<std::string> left{kMpiName, kVvcName, "work"};
    std::vector<int> signals = TerminatingSignals();
    signals.insert(signals.end(), extra.begin(), extra.end());
    for (const int sig : signals) {
        // SIGPIPE and SIGXFSZ the program ignores itself: see
        // ExpectIgnoredSignalsStayIgnored.
        if (sig == SIGPIPE || sig == SIGXFSZ) continue;
        std::vector<Moment> at = moments;
        if (std::find(extra.begin(), extra.end(), sig) != extra.end()) {
            at.insert(at.end(), extra_moments.begin(), extra_moments.end());
        }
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

// A signal the process ignores, by its own choice (SIGPIPE, SIGXFSZ) or its
// parent's (SIGUSR1), stays ignored: the run goes on, and a failed rename
// gives its line.
inline void SignalRunBase::ExpectIgnoredSignalsStayIgnored(bool unnamed_files) {
    const std::string swap_failed =
        "EFCreateError: Cannot create file \"" + (top_ / kVvcName).string() + "\". Input/output error\r\n";
    for (const int sig : {SIGPIPE, SIGXFSZ, SIGUSR1}) {
        SCOPED_TRACE(strsignal(sig));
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

// Runs killed at random moments on a large base: each chart is either the
// earlier one or the complete new one, never a part, and no temporary file is
// left, on file systems with unnamed files and (through the shim) without.
class KilledRunBase : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(work_);
        const std::vector<std::uint8_t> base = EncodeBmp(PlainPicture(6800, 2080, 0x556677));
        WriteFileBytes(work_ / "Tarvelin.bmp", base);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(RunProgram(work_).out, "");
        run_time_ = std::chrono::steady_clock::now() - start;
        vvc_ = ReadFile(top_ / kVvcName);
        mpi_ = ReadFile(top_ / kMpiName);
    }

    void KillAtRandomMoments(const std::vector<int>& signals, bool unnamed_files, int runs_each);

    ScratchDir scratch_;
    fs::path top_ = scratch_.path(), work_ = top_ / "work";
    std::chrono::steady_clock::duration run_time_{};
    std::string vvc_, mpi_;
};

inline void KilledRunBase::KillAtRandomMoments(const std::vector<int>& signals, bool unnamed_files, int runs_each) {
    const RunOptions options = unnamed_files ? RunOptions{} : FaultShimOptions({}, false);
    // A failure is replayed with its seed in PINCHART_TEST_SEED.
    const char* given = std::getenv("PINCHART_TEST_SEED");
    const unsigned seed =
        given != nullptr ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::printf("KilledRun seed %u (PINCHART_TEST_SEED=%u replays it)\n", seed, seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // From the start to a little past the end of a typical run.
    std::uniform_int_distribution<long long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(run_time_).count() * 5 / 4);
    for (const int sig : signals) {
        for (int i = 0; i < runs_each; ++i) {
            SCOPED_TRACE(std::string(strsignal(sig)) + ", run " + std::to_string(i));
            WriteFile(top_ / kVvcName, kEarlier);
            WriteFile(top_ / kMpiName, kEarlier);
            const StartedProgram started = StartProgram(work_, options);
            ASSERT_GT(started.pid, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            ::kill(started.pid, sig);
            const RunResult run = WaitProgram(started);
            EXPECT_TRUE(run.signal == sig || (run.exit_status == 0 && run.out.empty()));

            const std::string vvc = ReadFile(top_ / kVvcName), mpi = ReadFile(top_ / kMpiName);
            EXPECT_TRUE(vvc == kEarlier || vvc == vvc_) << "partial VVC chart of " << vvc.size() << " bytes";
            EXPECT_TRUE(mpi == kEarlier || mpi == mpi_) << "partial MPI chart of " << mpi.size() << " bytes";
            if (vvc == kEarlier) {
                EXPECT_EQ(mpi, kEarlier) << "the MPI chart came before the VVC chart";
            }
            for (const std::string& name : FileNames(top_)) {
                if (name == kVvcName || name == kMpiName || name == "work") continue;
                // Only SIGKILL, between linking the complete file and renaming it
                // into place, can leave a named one; it is whole.
                const std::string stray = ReadFile(top_ / name);
                EXPECT_TRUE(sig == SIGKILL && unnamed_files && (stray == vvc_ || stray == mpi_ || stray == kEarlier))
                    << "left behind: " << name << ", " << stray.size() << " bytes";
                fs::remove(top_ / name);
            }
        }
    }
}

}  // namespace pinchart::test
