// A whole run where another process holds a lease on the face file that
// fontconfig's cache names: the face is read once the holder lets go.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "cached_face_run.h"
#include "lease_holder.h"

namespace pinchart {
namespace {

namespace fs = std::filesystem;
using test::CachedFaceRun;
using test::kFace;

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
