// Whole runs that a signal reaches while they save. At a chosen moment of the
// VVC save, sent by the fault shim from inside the program: during the write,
// inside the link that gives the complete chart its hidden name, inside the
// rename over the old chart ("swap"), and inside a rename that fails; every
// signal that ends a process by default is tried. And at random moments, sent
// from outside, on a large base. Both on a file system with unnamed files and
// (through the shim) without: each chart is the earlier one or the complete
// new one, and no hidden file is left.

#include <gtest/gtest.h>
#include <signal.h>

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

using test::kEarlier;
using test::kEarlierMpi;
using test::kEarlierVvc;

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
// file of a failed rename is gone; the MPI pass never runs. An unnamed file
// being written just goes; a named one is held to the end of its save. The
// C library's own two signals (32 and 33), which its mask calls leave out,
// are held like the rest.
TEST_F(SignalRun, EveryTerminatingSignalLeavesAWholeChartAndNoHiddenFile) {
    const std::vector<Moment> moments{
        {"write", true, false},        {"write", false, true},       {"link", true, true},
        {"swap", true, true},          {"swap", false, true},        {"failed-swap", true, false},
        {"failed-swap", false, false},
    };
    const std::vector<std::string> left{kMpiName, kVvcName, "work"};
    std::vector<int> signals = test::TerminatingSignals();
    signals.insert(signals.end(), {32, 33});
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

// Runs killed at random moments on a large base: each chart is either the
// earlier one or the complete new one, never a part, and no temporary file is
// left, on file systems with unnamed files and (through the shim) without.
class KilledRun : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(work_);
        const std::vector<std::uint8_t> base = EncodeBmp(test::PlainPicture(6800, 2080, 0x556677));
        test::WriteFileBytes(work_ / "Tarvelin.bmp", base);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(RunProgram(work_).out, "");
        run_time_ = std::chrono::steady_clock::now() - start;
        vvc_ = ReadFile(top_ / kVvcName);
        mpi_ = ReadFile(top_ / kMpiName);
    }

    void KillAtRandomMoments(const std::vector<int>& signals, bool unnamed_files, int runs_each);

    test::ScratchDir scratch_;
    fs::path top_ = scratch_.path(), work_ = top_ / "work";
    std::chrono::steady_clock::duration run_time_{};
    std::string vvc_, mpi_;
};

void KilledRun::KillAtRandomMoments(const std::vector<int>& signals, bool unnamed_files, int runs_each) {
    RunOptions options;
    if (!unnamed_files) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        options.environment = {
            {"LD_PRELOAD", PINCHART_FAULT_SHIM},
            {"PINCHART_NO_TMPFILE", "1"},
            {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"},
        };
    }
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
            const test::StartedProgram started = test::StartProgram(work_, options);
            ASSERT_GT(started.pid, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            ::kill(started.pid, sig);
            const RunResult run = test::WaitProgram(started);
            EXPECT_TRUE(run.signal == sig || (run.exit_status == 0 && run.out.empty()));

            const std::string vvc = ReadFile(top_ / kVvcName), mpi = ReadFile(top_ / kMpiName);
            EXPECT_TRUE(vvc == kEarlier || vvc == vvc_) << "partial VVC chart of " << vvc.size() << " bytes";
            EXPECT_TRUE(mpi == kEarlier || mpi == mpi_) << "partial MPI chart of " << mpi.size() << " bytes";
            if (vvc == kEarlier) {
                EXPECT_EQ(mpi, kEarlier) << "the MPI chart came before the VVC chart";
            }
            for (const std::string& name : test::FileNames(top_)) {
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

TEST_F(KilledRun, UnnamedFilesLeaveNothingBehind) {
    KillAtRandomMoments({SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGKILL}, true, 6);
}

TEST_F(KilledRun, NamedTemporariesAreRemovedOnTheSignal) {
    KillAtRandomMoments({SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}, false, 6);
}

}  // namespace
}  // namespace pinchart
