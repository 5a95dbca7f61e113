// Whole runs where the face file that fontconfig's cache names is no longer a
// regular file: a FIFO, a folder, a device. Each must end at once with the
// EFontError line, never wait.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cached_face_run.h"

namespace pinchart {
namespace {

namespace fs = std::filesystem;
using test::CachedFaceRun;
using test::kFace;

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

}  // namespace
}  // namespace pinchart
