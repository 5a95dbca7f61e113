// Whole runs under tight address-space, stack and descriptor limits: each limit,
// run several times, gives the charts or one documented line, the same every
// time, and never a signal. fontconfig reads the system's configuration but
// keeps its caches in the test's own folder, so that a run that rewrote them
// would show here and harm nothing else.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/font_config.h"
#include "support/program_run.h"

namespace pinchart {
namespace {

namespace fs = std::filesystem;
using test::kMpiName;
using test::kVvcName;
using test::ReadFile;
using test::RunOptions;
using test::RunProgram;
using test::WriteFile;

constexpr int kRunsPerLimit = 3;
constexpr rlim_t kKiB = 1024;

class LimitRun : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(work_);
        WriteFile(work_ / "Tarvelin.bmp", test::PlainBaseFile());
        // The first run builds the caches and gives the charts every later run must match.
        ASSERT_EQ(Run({}).out, "");
        vvc_ = ReadFile(top_ / kVvcName);
        mpi_ = ReadFile(top_ / kMpiName);
        caches_ = fonts_.Caches();
        ASSERT_FALSE(caches_.empty());
    }

    test::RunResult Run(std::vector<std::pair<int, rlim_t>> limits) const {
        RunOptions options;
        options.environment = {fonts_.Variable()};
        options.limits = std::move(limits);
        return RunProgram(work_, options);
    }

    // Runs under the limit several times: never a signal, the same line every
    // time, one of `lines` or success with the charts of an unlimited run.
    // Returns the line, "" for success.
    std::string Check(int resource, rlim_t limit, const std::set<std::string>& lines, bool earlier_charts) {
        std::string first;
        for (int i = 0; i < kRunsPerLimit; ++i) {
            if (!earlier_charts) {
                fs::remove(top_ / kVvcName);
                fs::remove(top_ / kMpiName);
            }
            const test::RunResult run = Run({{resource, limit}});
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.exit_status, 0);
            if (i == 0) first = run.out;
            EXPECT_EQ(run.out, first) << "run " << i;
            if (run.out.empty()) {
                // A fontconfig that ran short would have chosen another face.
                EXPECT_TRUE(ReadFile(top_ / kVvcName) == vvc_) << "the VVC chart is not an unlimited run's";
                EXPECT_TRUE(ReadFile(top_ / kMpiName) == mpi_) << "the MPI chart is not an unlimited run's";
            } else {
                EXPECT_TRUE(lines.contains(run.out)) << run.out;
            }
        }
        return first;
    }

    test::ScratchDir scratch_;
    fs::path top_ = scratch_.path(), work_ = top_ / "work";
    test::FontConfig fonts_{top_, {"/usr/share/fonts", "/usr/local/share/fonts"}, true};
    std::string vvc_, mpi_;
    std::map<std::string, std::string> caches_;
};

const std::string kPictureLine = "EOSError: System Error.  Code: 12.\r\nCannot allocate memory\r\n";
const std::string kMemoryLine = "EOutOfMemory: Out of memory\r\n";
const std::string kFontLine = "EFontError: Cannot load font face \"sans-serif\"\r\n";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// From 8 MB, in steps fine enough to land inside fontconfig's start-up, up to
// where the run needs nothing more. Below about 7.5 MB the dynamic loader
// itself fails, before the program runs.
TEST_F(LimitRun, AddressSpaceLimitsGiveTheChartsOrOneLineTheSameEveryTime) {
    if (kSanitized) GTEST_SKIP() << "the address sanitizer needs far more address space than any limit here";
    std::vector<rlim_t> limits;
    for (rlim_t kib = 8192; kib < 40960; kib += 128) limits.push_back(kib);
    for (rlim_t kib = 40960; kib <= 65536; kib += 512) limits.push_back(kib);
    std::vector<std::string> bands;
    for (const rlim_t kib : limits) {
        SCOPED_TRACE(testing::Message() << "ulimit -v " << kib);
        const std::string line = Check(RLIMIT_AS, kib * kKiB, {kPictureLine, kMemoryLine}, true);
        if (bands.empty() || bands.back() != line) bands.push_back(line);
    }
    // Too little to start at all (where 8 MB is that little), too little for
    // the picture, too little to start fontconfig safely, then enough.
    if (bands.front() == kMemoryLine) bands.erase(bands.begin());
    EXPECT_EQ(bands, (std::vector<std::string>{kPictureLine, kMemoryLine, ""}));
    EXPECT_EQ(fonts_.Caches(), caches_) << "a run rewrote fontconfig's caches";
}

// From 24 KB, above the band where the kernel or the dynamic loader runs out
// of stack before the program starts, to where fontconfig's recursive parse
// of its configuration has room to spare.
TEST_F(LimitRun, StackLimitsGiveTheChartsOrOneLineTheSameEveryTime) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers' own frames need more stack than the limits here";
    std::vector<std::string> bands;
    for (const rlim_t kib : std::vector<rlim_t>{24, 32, 48, 64, 96, 128, 192, 256, 384, 511, 512, 768, 1024}) {
        SCOPED_TRACE(testing::Message() << "ulimit -s " << kib);
        const std::string line = Check(RLIMIT_STACK, kib * kKiB, {kMemoryLine}, true);
        if (bands.empty() || bands.back() != line) bands.push_back(line);
    }
    EXPECT_EQ(bands, (std::vector<std::string>{kMemoryLine, ""}));
    EXPECT_EQ(fonts_.Caches(), caches_) << "a run rewrote fontconfig's caches";
}

// With earlier charts to replace and without: from 4 descriptors (the three
// standard streams and one more) up.
TEST_F(LimitRun, DescriptorLimitsGiveTheChartsOrOneLineTheSameEveryTime) {
    const std::set<std::string> lines{
        kFontLine,
        "EFCreateError: Cannot create file \"" + (top_ / kVvcName).string() + "\". Too many open files\r\n",
        "EFCreateError: Cannot create file \"" + (top_ / kMpiName).string() + "\". Too many open files\r\n"};
    for (const bool earlier_charts : {true, false}) {
        std::vector<std::string> bands;
        for (const rlim_t count : std::vector<rlim_t>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 20, 32, 64}) {
            // The sanitizers' checks take a pipe of their own, and report
            // false faults without one.
            if (kSanitized && count < 6) continue;
            SCOPED_TRACE(testing::Message() << "ulimit -n " << count << (earlier_charts ? ", earlier charts" : ""));
            const std::string line = Check(RLIMIT_NOFILE, count, lines, earlier_charts);
            if (bands.empty() || bands.back() != line) bands.push_back(line);
        }
        // fontconfig is not started with fewer than 8 descriptors free: it
        // would drop the configuration files it could not open.
        EXPECT_EQ(bands.front(), kFontLine);
        EXPECT_EQ(bands.back(), "");
    }
    EXPECT_EQ(fonts_.Caches(), caches_) << "a run rewrote fontconfig's caches";
}

}  // namespace
}  // namespace pinchart
