// Whole runs where the face file that fontconfig's cache names is no longer a
// regular file: a FIFO, a folder, a device. Each must end at once with the
// EFontError line, never wait. A face file that another process holds a
// lease on is read once the holder lets go.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "lease_holder.h"
#include "support/font_config.h"
#include "support/program_run.h"

namespace pinchart {
namespace {

namespace fs = std::filesystem;

// Long enough for any run here; a run that waits on a FIFO never ends.
constexpr auto kRunTimeout = std::chrono::seconds(20);

// The run's result, or an ended-by-SIGKILL result once the timeout passes.
test::RunResult RunWithTimeout(const fs::path& folder, const test::RunOptions& options) {
    const test::StartedProgram started = test::StartProgram(folder, options);
    const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(started.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == started.pid) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (std::chrono::steady_clock::now() >= deadline) kill(started.pid, SIGKILL);
    return test::WaitProgram(started);
}

constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A font folder holding a copy of the face, a run folder with a plain base
// picture, and a fontconfig configuration that knows only that folder. The
// first run builds the cache that names the copy, so later runs open no face
// but the one the cache names.
struct CachedFaceRun {
    test::ScratchDir scratch;
    fs::path fonts = scratch / "fonts", work = scratch / "work", file = fonts / "DejaVuSans.ttf";
    test::FontConfig config{scratch.path(), {fonts}, false};
    test::RunOptions options;

    CachedFaceRun() {
        fs::create_directories(fonts);
        fs::copy_file(kFace, file);
        fs::create_directories(work);
        test::WriteFile(work / "Tarvelin.bmp", test::PlainBaseFile());
        options.environment = {config.Variable()};
        EXPECT_EQ(Run().out, "");
    }
    test::RunResult Run() const { return RunWithTimeout(work, options); }
};

TEST(FaceFileRun, FaceFileThatIsNoLongerARegularFileIsAFontErrorAtOnce) {
    if (!fs::is_regular_file(kFace)) GTEST_SKIP() << kFace << " is not installed";
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases{
        {"FIFO", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }},
        {"folder", [](const fs::path& file) { fs::create_directory(file); }},
        {"link to a device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
    };
    for (const auto& [kind, replace] : cases) {
        SCOPED_TRACE(kind);
        const CachedFaceRun run;
        // The folder keeps its time, so that fontconfig still trusts its cache.
        const auto folder_time = fs::last_write_time(run.fonts);
        fs::remove(run.file);
        replace(run.file);
        fs::last_write_time(run.fonts, folder_time);
        const test::RunResult result = run.Run();
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.out, "EFontError: Cannot load font face \"sans-serif\"\r\n");
    }
}

// A file server holds a lease on a file that a client has open; the face is
// read once the kernel has asked the holder to let go, as any reader waits.
TEST(FaceFileRun, FaceFileThatAnotherProcessHoldsALeaseOnIsReadOnceTheHolderLetsGo) {
    if (!fs::is_regular_file(kFace)) GTEST_SKIP() << kFace << " is not installed";
    const CachedFaceRun run;
    test::LeaseHolder holder(run.file, F_WRLCK);
    if (!holder.WhyNot().empty()) GTEST_SKIP() << holder.WhyNot();
    const test::RunResult result = run.Run();
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(holder.LetGoWhenAsked());
}

}  // namespace
}  // namespace pinchart
