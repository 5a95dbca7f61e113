// The BMP reader on POSIX files: the failure lines name the full path and
// give the system's reason; a folder or FIFO is refused without waiting, and
// no descriptor is left open.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/errors.h"
#include "bmp/bmp_reader.h"
#include "canvas/bmp_file.h"
#include "support/bmp_builder.h"
#include "support/read_failure.h"
#include "support/scratch_files.h"

namespace pinchart {
namespace {

using test::FileFailureOf;

// A 1 x 1 picture; with planes other than 1 it is refused.
std::vector<std::uint8_t> SmallPicture(std::uint16_t planes = 1) {
    return test::BmpBuilder().FileHeader().InfoHeader({.planes = planes}).Pixels(test::PatternRows(4)).Build();
}

TEST(BmpReaderTest, MissingFileNamesItsFullPath) {
    const test::ScratchDir dir;
    const auto relative = std::filesystem::relative(dir.path()) / "sub" / ".." / "Tarvelin.bmp";
    EXPECT_EQ(FileFailureOf(relative),
              "EFOpenError: Cannot open file \"" + (dir / "Tarvelin.bmp").string() + "\". No such file or directory");
}

TEST(BmpReaderTest, RefusesADirectory) {
    const test::ScratchDir dir;
    std::filesystem::create_directory(dir / "Tarvelin.bmp");
    EXPECT_EQ(FileFailureOf(dir / "Tarvelin.bmp"),
              "EFOpenError: Cannot open file \"" + (dir / "Tarvelin.bmp").string() + "\". Is a directory");
}

// Opening a FIFO for reading would wait for a writer; the reader must not.
TEST(BmpReaderTest, RefusesAFifoWithoutWaiting) {
    const test::ScratchDir dir;
    ASSERT_EQ(::mkfifo((dir / "Tarvelin.bmp").c_str(), 0600), 0);
    EXPECT_EQ(FileFailureOf(dir / "Tarvelin.bmp"),
              "EFOpenError: Cannot open file \"" + (dir / "Tarvelin.bmp").string() + "\". No such device");
}

// The descriptors open in this process, among the first 4096.
std::size_t OpenDescriptors() {
    std::size_t open = 0;
    for (int fd = 0; fd < 4096; ++fd) open += ::fcntl(fd, F_GETFD) != -1 ? 1U : 0U;
    return open;
}

TEST(BmpReaderTest, ClosesTheFileAlsoWhenLoadingFails) {
    const test::ScratchDir dir;
    test::WriteFileBytes(dir / "good.bmp", SmallPicture());
    test::WriteFileBytes(dir / "bad.bmp", SmallPicture(2));
    std::filesystem::create_directory(dir / "folder.bmp");
    const std::size_t before = OpenDescriptors();
    ReadBmpFile(dir / "good.bmp");
    EXPECT_THROW(ReadBmpFile(dir / "bad.bmp"), EInvalidGraphic);
    EXPECT_THROW(ReadBmpFile(dir / "folder.bmp"), EFOpenError);
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace pinchart
