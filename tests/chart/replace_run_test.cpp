// Whole runs that replace the charts of an earlier run: what a plain
// overwrite of the chart would keep is kept (mode, owner, a symbolic link),
// what it would refuse is refused before anything is written, and a run
// killed at any moment leaves no temporary file and no partial chart.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/picture_support.h"
#include "support/program_run.h"

namespace pinchart {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RunOptions;
using test::RunProgram;
using test::RunResult;
using test::WriteFile;

using test::kNobody;
using test::kMpiName;
using test::kVvcName;
// Has no "BM" at its start, so IsChart rejects it, and a chart that still equals it was not
// touched.
const std::string kEarlier = "earlier chart";

// The attributes that a plain overwrite leaves alone but a newly made file would not carry over by
// itself.
struct Stat {
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

// Uses lstat, so a symbolic link would report itself, not its target. If the call fails, the test
// is marked failed but goes on with zeros, as st starts zeroed.
Stat StatOf(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::lstat(file.c_str(), &st), 0) << file;
    return {st.st_mode, st.st_uid, st.st_gid};
}

// A top folder with the working folder "work" inside it; the charts land in
// the top folder.
class ReplaceRun : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(work_);
        WriteFile(work_ / "Tarvelin.bmp", test::PlainBaseFile());
    }

    fs::path Vvc() const { return top_ / kVvcName; }
    fs::path Mpi() const { return top_ / kMpiName; }
    std::vector<std::string> TopFiles() const { return test::FileNames(top_); }

    // The three paths are initialised in the order they are declared: scratch_ makes the folder,
    // top_ takes its path and work_ builds on top_. Keep that order.
    test::ScratchDir scratch_;
    fs::path top_ = scratch_.path(), work_ = top_ / "work";
};

// Looks only at the signature and asks for at least one byte after it; it tells a new chart from
// kEarlier but does not prove the chart complete.
bool IsChart(const std::string& bytes) { return bytes.size() > 2 && bytes.compare(0, 2, "BM") == 0; }

// The whole expected output of a refused run, with the CR LF ending, since the tests compare
// run.out for equality.
std::string CreateError(const fs::path& chart, const std::string& reason) {
    return "EFCreateError: Cannot create file \"" + chart.string() + "\". " + reason + "\r\n";
}

// One row of the table below. The loop calls arrange, then line, runs the program and calls check.
// All three take the folder because each case gets its own, whose path is not known when the table
// is built.
struct ReplaceCase {
    std::string name;
    bool needs_root = false;
    bool as_nobody = false;
    std::function<void(const fs::path& top)> arrange;
    std::function<std::string(const fs::path& top)> line;  // "" for success
    std::function<void(const fs::path& top)> check;
};

TEST_F(ReplaceRun, ReplacementKeepsWhatAPlainOverwriteKeeps) {
    // Decides three things: whether the needs_root case runs, whether the refusal cases run as
    // kNobody, and how their arrange steps set up ownership.
    const bool root = ::geteuid() == 0;
    const std::vector<ReplaceCase> cases{
        {"mode 0600 is kept", false, false,
         [](const fs::path& top) {
             WriteFile(top / kVvcName, kEarlier);
             // Under a umask of 022 a new file would usually get 0644, so 0600 afterwards shows
             // that the mode was carried over.
             fs::permissions(top / kVvcName, fs::perms::owner_read | fs::perms::owner_write);
         },
         [](const fs::path&) { return std::string(); },
         [](const fs::path& top) {
             EXPECT_TRUE(IsChart(ReadFile(top / kVvcName)));
             // 07777 drops the file type but keeps the set-user, set-group and sticky bits, so one
             // of those appearing would fail too.
             EXPECT_EQ(StatOf(top / kVvcName).mode & 07777, 0600u);
         }},
        {"owner and group of another user are kept", true, false,
         [](const fs::path& top) {
             WriteFile(top / kVvcName, kEarlier);
             ASSERT_EQ(::chown((top / kVvcName).c_str(), kNobody, kNobody), 0);
         },
         [](const fs::path&) { return std::string(); },
         [](const fs::path& top) {
             EXPECT_TRUE(IsChart(ReadFile(top / kVvcName)));
             const Stat st = StatOf(top / kVvcName);
             EXPECT_EQ(st.uid, kNobody);
             EXPECT_EQ(st.gid, kNobody);
         }},
        {"a symbolic link is followed and stays", false, false,
         [](const fs::path& top) {
             fs::create_directory(top / "kept");
             WriteFile(top / "kept" / "vvc.bmp", kEarlier);
             // The target is relative to the link's own folder, top, although the program runs in
             // work. Resolving it against the working folder would look for work/kept/vvc.bmp.
             fs::create_symlink("kept/vvc.bmp", top / kVvcName);
         },
         [](const fs::path&) { return std::string(); },
         [](const fs::path& top) {
             EXPECT_TRUE(fs::is_symlink(top / kVvcName));
             EXPECT_EQ(fs::read_symlink(top / kVvcName), "kept/vvc.bmp");
             EXPECT_TRUE(IsChart(ReadFile(top / "kept" / "vvc.bmp")));
             // The loop compares listings only after a refusal, and only of top, so this case
             // checks for itself that no temporary file stays beside the link's target.
             EXPECT_EQ(test::FileNames(top / "kept"), std::vector<std::string>{"vvc.bmp"});
         }},
        {"a dangling symbolic link gets its target", false, false,
         [](const fs::path& top) { fs::create_symlink("vvc-target.bmp", top / kVvcName); },
         [](const fs::path&) { return std::string(); },
         [](const fs::path& top) {
             EXPECT_TRUE(fs::is_symlink(top / kVvcName));
             EXPECT_TRUE(IsChart(ReadFile(top / "vvc-target.bmp")));
         }},
        // Root may write any file; the refusal is an unprivileged user's.
        {"a write-protected chart is refused and unchanged", false, root,
         [root](const fs::path& top) {
             WriteFile(top / kVvcName, kEarlier);
             fs::permissions(top / kVvcName, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             // Giving both the file and the folder to kNobody leaves the file's mode 0444 as the
             // only ground for the refusal; a folder the user could not write would give the same
             // message.
             if (root) {
                 ASSERT_EQ(::chown((top / kVvcName).c_str(), kNobody, kNobody), 0);
                 ASSERT_EQ(::chown(top.c_str(), kNobody, kNobody), 0);  // the folder is the user's
             }
         },
         [](const fs::path& top) { return CreateError(top / kVvcName, "Permission denied"); },
         [](const fs::path& top) {
             EXPECT_EQ(ReadFile(top / kVvcName), kEarlier);
             EXPECT_EQ(StatOf(top / kVvcName).mode & 0777, 0444u);
         }},
        // The new chart is made in the folder, so the folder must be writable too.
        {"a writable chart in a folder the user may not write is refused and unchanged", false, root,
         [root](const fs::path& top) {
             WriteFile(top / kVvcName, kEarlier);
             // The reverse of the case before: the user owns a writable chart, but the folder
             // stays root's. Without root, taking the owner's write permission from the folder has
             // the same effect.
             if (root) {
                 ASSERT_EQ(::chown((top / kVvcName).c_str(), kNobody, kNobody), 0);
             } else {
                 fs::permissions(top, fs::perms::owner_write, fs::perm_options::remove);
             }
         },
         [](const fs::path& top) { return CreateError(top / kVvcName, "Permission denied"); },
         [](const fs::path& top) { EXPECT_EQ(ReadFile(top / kVvcName), kEarlier); }},
        {"a folder in the chart's place is refused", false, false,
         [](const fs::path& top) { fs::create_directories(top / kVvcName / "inside"); },
         [](const fs::path& top) { return CreateError(top / kVvcName, "Is a directory"); },
         [](const fs::path& top) { EXPECT_TRUE(fs::is_directory(top / kVvcName / "inside")); }},
        {"a FIFO in the chart's place is refused without waiting for a reader", false, false,
         [](const fs::path& top) { ASSERT_EQ(::mkfifo((top / kVvcName).c_str(), 0644), 0); },
         [](const fs::path& top) { return CreateError(top / kVvcName, "No such device or address"); },
         [](const fs::path& top) { EXPECT_TRUE(fs::is_fifo(top / kVvcName)); }},
        {"a link into a missing folder is refused", false, false,
         [](const fs::path& top) { fs::create_symlink("gone/vvc.bmp", top / kVvcName); },
         [](const fs::path& top) { return CreateError(top / kVvcName, "No such file or directory"); },
         [](const fs::path& top) { EXPECT_TRUE(fs::is_symlink(top / kVvcName)); }},
    };
    // Declared outside the loop so that the path handed to options.program stays valid through
    // every case.
    const test::ReachableProgram program;
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_root && !root) {
            // Prints and continues, because GTEST_SKIP would leave the whole test and drop the
            // remaining cases.
            std::cout << "[ SKIPPED  ] " << c.name << ": needs root\n";
            continue;
        }
        // A new folder for each case keeps the modes, owners and links of one from reaching the
        // next.
        const test::ScratchDir scratch;
        const fs::path top = scratch.path(), work = top / "work";
        fs::create_directory(work);
        WriteFile(work / "Tarvelin.bmp", test::PlainBaseFile());
        c.arrange(top);
        // Taken after arrange, so the arranged files count as already there and only what the run
        // adds or removes shows up.
        const auto before = test::FileNames(top);
        RunOptions options;
        // A refusal must come before the chart is written: under a limit far
        // below the chart's size the write would fail first, with another line.
        const std::string line = c.line(top);
        if (!line.empty()) options.file_size_limit = 4096;
        if (c.as_nobody) {
            options.user = kNobody;
            options.program = program.path();
        }
        const RunResult run = RunProgram(work, options);
        // A refusal also ends with status 0; only the output tells it from a success.
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.out, line);
        c.check(top);
        if (line.empty()) {
            EXPECT_TRUE(IsChart(ReadFile(top / kMpiName)));
        } else {
            EXPECT_EQ(test::FileNames(top), before) << "the MPI pass ran or a file was left";
        }
    }
}

TEST_F(ReplaceRun, NewChartsTakeTheUmask) {
    RunOptions options;
    // The mask belongs to the process and is inherited by the program it starts. It is put back
    // right after the run, before any check, so later files of the tests are not affected.
    const mode_t old_mask = ::umask(027);
    const RunResult run = RunProgram(work_, options);
    ::umask(old_mask);
    EXPECT_EQ(run.out, "");
    // A file requested with 0666 gets 0666 & ~027 = 0640.
    EXPECT_EQ(StatOf(Vvc()).mode & 0777, 0640u);
    EXPECT_EQ(StatOf(Mpi()).mode & 0777, 0640u);
}

// A hard link keeps the old content: the chart's name gets a new file.
TEST_F(ReplaceRun, HardLinkToAChartKeepsTheOldContent) {
    WriteFile(Vvc(), kEarlier);
    fs::create_hard_link(Vvc(), top_ / "copy.bmp");
    EXPECT_EQ(RunProgram(work_).out, "");
    EXPECT_TRUE(IsChart(ReadFile(Vvc())));
    // Both names share one file at first, so writing into it in place would change copy.bmp as
    // well.
    EXPECT_EQ(ReadFile(top_ / "copy.bmp"), kEarlier);
}

// Runs killed at random moments on a large base: each chart is either the
// earlier one or the complete new one, never a part, and no temporary file is
// left, on file systems with unnamed files and (through the shim) without.
class KilledRun : public ::testing::Test {
protected:
    // One undisturbed run supplies both the time span for the random moments and the complete
    // charts to compare with. The comparison relies on the program writing the same bytes for the
    // same base each time.
    void SetUp() override {
        fs::create_directory(work_);
        const std::vector<std::uint8_t> base = EncodeBmp(test::PlainPicture(6800, 2080, 0x556677));
        test::WriteFileBytes(work_ / "Tarvelin.bmp", base);
        const auto start = std::chrono::steady_clock::now();
        // A fatal failure here keeps the test body from running, so no kill test works with a
        // missing reference chart.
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
    // Preloading the shim would trip AddressSanitizer's check that its runtime is loaded first, so
    // that check is turned off. The option is appended to the caller's own ASAN_OPTIONS, which
    // stay in force.
    if (!unnamed_files) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        options.environment = {
            {"LD_PRELOAD", PINCHART_FAULT_SHIM},
            {"PINCHART_NO_TMPFILE", "1"},
            {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"},
        };
    }
    const unsigned seed = std::random_device{}();
    // Puts the seed in every failure message, so the same delays can be drawn again, though the
    // program's own timing still varies.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // From the start to a little past the end of a typical run.
    std::uniform_int_distribution<long long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(run_time_).count() * 5 / 4);
    for (const int sig : signals) {
        for (int i = 0; i < runs_each; ++i) {
            SCOPED_TRACE(std::string(strsignal(sig)) + ", run " + std::to_string(i));
            // Both charts are reset before each run; otherwise a complete chart from the previous
            // run could pass for the work of this one.
            WriteFile(top_ / kVvcName, kEarlier);
            WriteFile(top_ / kMpiName, kEarlier);
            const test::StartedProgram started = test::StartProgram(work_, options);
            // kill() with 0 or -1 would signal the test's own process group or every process it
            // may reach.
            ASSERT_GT(started.pid, 0);
            // If the undisturbed run took 200 ms, the delay lies between 0 and 250,000
            // microseconds, so some signals may come after the program has ended.
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            ::kill(started.pid, sig);
            const RunResult run = test::WaitProgram(started);
            // Either the signal ended the program, or it had already finished normally and
            // silently.
            EXPECT_TRUE(run.signal == sig || (run.exit_status == 0 && run.out.empty()));

            const std::string vvc = ReadFile(top_ / kVvcName), mpi = ReadFile(top_ / kMpiName);
            EXPECT_TRUE(vvc == kEarlier || vvc == vvc_) << "partial VVC chart of " << vvc.size() << " bytes";
            EXPECT_TRUE(mpi == kEarlier || mpi == mpi_) << "partial MPI chart of " << mpi.size() << " bytes";
            // The VVC chart is put in place first, so old VVC with new MPI is the one mix of whole
            // charts that must not occur.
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
                // Removed so that the next run does not report the same file again.
                fs::remove(top_ / name);
            }
        }
    }
}

// SIGKILL can be included because the system itself discards an unnamed file once its last
// descriptor closes.
TEST_F(KilledRun, UnnamedFilesLeaveNothingBehind) {
    KillAtRandomMoments({SIGINT, SIGTERM, SIGHUP, SIGKILL}, true, 6);
}

// SIGKILL is left out: it cannot be caught, so the program would get no chance to remove a named
// temporary.
TEST_F(KilledRun, NamedTemporariesAreRemovedOnTheSignal) {
    KillAtRandomMoments({SIGINT, SIGTERM, SIGHUP}, false, 6);
}

}  // namespace
}  // namespace pinchart
