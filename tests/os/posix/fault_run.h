#pragma once
// Whole runs of the built program with a fault that the test-only fault shim
// (fault_shim.cpp, preloaded, never linked into the program) injects
// part-way through. Each run must end with exactly its failure line and exit
// status 0, leave no partial chart or temporary file, and keep every chart it
// did not complete.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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
    // empty; `more` sets the shim's other variables.
    RunResult Run(const std::string& fault, Stdout out = Stdout::Captured,
                  const std::vector<std::pair<std::string, std::string>>& more = {}) {
        RunOptions options;
        options.out = out;
        if (fault.empty() && more.empty()) return RunProgram(top_ / "work", options);
        // A sanitizer runtime wants to be first in the library list; the shim is.
        const char* asan = std::getenv("ASAN_OPTIONS");
        options.environment = {
            {"LD_PRELOAD", PINCHART_FAULT_SHIM},
            {"PINCHART_FAULT", fault},
            {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"},
        };
        options.environment.insert(options.environment.end(), more.begin(), more.end());
        return RunProgram(top_ / "work", options);
    }

    fs::path Base() const { return top_ / "work" / "Tarvelin.bmp"; }
    std::string Vvc() const { return ReadFile(top_ / kVvcName); }
    std::string Mpi() const { return ReadFile(top_ / kMpiName); }
    std::vector<std::string> TopFiles() const { return FileNames(top_); }

    ScratchDir scratch_;
    fs::path top_ = scratch_.path();
};

}  // namespace pinchart::test
