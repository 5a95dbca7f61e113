#pragma once
// Whole runs that open no face but the one that fontconfig's cache names: a
// font folder holding a copy of the face, and runs that end however long
// they would wait.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/font_config.h"
#include "support/program_run.h"

namespace pinchart::test {

namespace fs = std::filesystem;

// Long enough for any run here; a run that waits on a FIFO never ends.
constexpr auto kRunTimeout = std::chrono::seconds(20);

// The run's result, or an ended-by-SIGKILL result once the timeout passes.
inline RunResult RunWithTimeout(const fs::path& folder, const RunOptions& options) {
    const StartedProgram started = StartProgram(folder, options);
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
    return WaitProgram(started);
}

inline constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A font folder holding a copy of the face, a run folder with a plain base
// picture, and a fontconfig configuration that knows only that folder. The
// first run builds the cache that names the copy, so later runs open no face
// but the one the cache names.
struct CachedFaceRun {
    ScratchDir scratch;
    fs::path fonts = scratch / "fonts", work = scratch / "work", file = fonts / "DejaVuSans.ttf";
    FontConfig config{scratch.path(), {fonts}, false};
    RunOptions options;

    CachedFaceRun() {
        fs::create_directories(fonts);
        fs::copy_file(kFace, file);
        fs::create_directories(work);
        WriteFile(work / "Tarvelin.bmp", PlainBaseFile());
        options.environment = {config.Variable()};
        EXPECT_EQ(Run().out, "");
    }
    RunResult Run() const { return RunWithTimeout(work, options); }
};

}  // namespace pinchart::test
