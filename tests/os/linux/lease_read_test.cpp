// The BMP reader on Linux: a file that another process holds a lease on is
// read once the holder lets go.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/errors.h"
#include "bmp/bmp_reader.h"
#include "canvas/bmp_file.h"
#include "lease_holder.h"
#include "support/bmp_builder.h"
#include "support/scratch_files.h"

namespace pinchart {
namespace {

// A file server, for one, holds a lease on a file that a client has open. An
// open without blocking is refused while the kernel asks the holder to let
// go; the reader waits for it, as any reader does.
TEST(BmpReaderTest, WaitsForTheHolderOfALeaseAsAnyReaderDoes) {
    const test::ScratchDir dir;
    const auto file = dir / "Tarvelin.bmp";
    test::WriteFileBytes(file, test::BmpBuilder().FileHeader().InfoHeader({}).Pixels(test::PatternRows(4)).Build());
    test::LeaseHolder holder(file, F_WRLCK);
    if (!holder.WhyNot().empty()) GTEST_SKIP() << holder.WhyNot();
    std::string failure;
    try {
        EXPECT_EQ(ReadBmpFile(file).width, 1);
    } catch (const Exception& e) {
        failure = e.what();
    }
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(holder.LetGoWhenAsked());
}

}  // namespace
}  // namespace pinchart
