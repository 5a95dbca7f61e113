#pragma once
// Whole runs that a signal reaches while they save: at a chosen moment of the
// VVC save, sent by the fault shim from inside the program, or at random
// moments, sent from outside, on a large base.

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

namespace pinchart::test {

namespace fs = std::filesystem;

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

    std::vector<std::string> TopFiles() const { return FileNames(top_); }

    ScratchDir scratch_;
    fs::path top_ = scratch_.path(), work_ = top_ / "work";
    std::string new_vvc_;
};

struct Moment {
    std::string where;
    bool unnamed_files;
    bool vvc_replaced;  // the VVC chart is the new one when the signal ends the run
};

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
