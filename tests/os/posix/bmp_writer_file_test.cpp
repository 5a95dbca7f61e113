// The BMP writer on POSIX files: a new chart's mode, the failure lines of a
// missing folder and of a folder in the chart's place, and an old chart that
// survives a write cut short by a file-size limit.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/errors.h"
#include "bmp/bmp_reader.h"
#include "bmp/bmp_writer.h"
#include "canvas/bmp_file.h"
#include "support/bmp_builder.h"
#include "support/scratch_files.h"

namespace pinchart {
namespace {

using test::PatternRows;

// A 24-bit picture of `width` x `height` pixels.
std::vector<std::uint8_t> SmallFile(std::int32_t width, std::int32_t height) {
    const std::size_t rows = RowStride(static_cast<std::uint64_t>(width), 24) * static_cast<std::size_t>(height);
    return test::BmpBuilder().FileHeader().InfoHeader({.width = width, .height = height}).Pixels(PatternRows(rows)).Build();
}

TEST(BmpWriterTest, NewFileTakesTheUmask) {
    const test::ScratchDir dir;
    const mode_t old_mask = ::umask(027);
    WriteBmpFile(ReadBmp(SmallFile(1, 1)), dir / "chart.bmp");
    ::umask(old_mask);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "chart.bmp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(BmpWriterTest, MissingFolderIsCreateErrorNamingTheChart) {
    const test::ScratchDir dir;
    const auto chart = dir / "no such folder" / ".." / "no such folder" / "chart.bmp";
    try {
        WriteBmpFile(ReadBmp(SmallFile(1, 1)), chart);
        ADD_FAILURE() << "no failure";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file \"" + (dir / "no such folder" / "chart.bmp").string() +
                                   "\". No such file or directory");
    }
}

// A folder in the chart's place is refused before the file is written.
TEST(BmpWriterTest, FolderInThePlaceOfTheFileIsCreateErrorAndLeavesNoTemporary) {
    const test::ScratchDir dir;
    std::filesystem::create_directories(dir / "chart.bmp" / "inside");
    try {
        WriteBmpFile(ReadBmp(SmallFile(1, 1)), dir / "chart.bmp");
        ADD_FAILURE() << "no failure";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file \"" + (dir / "chart.bmp").string() + "\". Is a directory");
    }
    EXPECT_EQ(test::FileNames(dir.path()), std::vector<std::string>{"chart.bmp"});
}

// The picture remembers the file it was read from, under whatever name: a
// copy of it that was read elsewhere may be saved there, the picture itself not.
TEST(BmpWriterTest, PictureIsNeverSavedOverTheFileItWasReadFrom) {
    const test::ScratchDir dir;
    const std::vector<std::uint8_t> bytes = EncodeBmp(ReadBmp(SmallFile(1, 1)));  // as the writer lays it out
    test::WriteFileBytes(dir / "base.bmp", bytes);
    std::filesystem::create_hard_link(dir / "base.bmp", dir / "hard.bmp");
    std::filesystem::create_symlink("base.bmp", dir / "soft.bmp");
    const LoadedBmp loaded = LoadBmpFile(dir / "soft.bmp");
    for (const char* name : {"base.bmp", "hard.bmp", "soft.bmp"}) {
        SCOPED_TRACE(name);
        try {
            WriteBmpFile(loaded.picture, dir / name, loaded.file);
            ADD_FAILURE() << "no failure";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), "Cannot create file \"" + (dir / name).string() +
                                       "\". Is the file the picture was loaded from");
        }
        EXPECT_EQ(test::ReadFileBytes(dir / "base.bmp"), bytes);
    }
    EXPECT_EQ(test::FileNames(dir.path()), (std::vector<std::string>{"base.bmp", "hard.bmp", "soft.bmp"}));
    WriteBmpFile(ReadBmp(bytes), dir / "base.bmp");
    EXPECT_EQ(test::ReadFileBytes(dir / "base.bmp"), bytes);
}

// A file-size limit makes the write fail part way; the old chart must survive it.
TEST(BmpWriterTest, FailedWriteLeavesTheOldFileByteIdentical) {
    const test::ScratchDir dir;
    const auto old_bytes = PatternRows(3000, 5);
    test::WriteFileBytes(dir / "chart.bmp", old_bytes);
    const Dib dib = ReadBmp(SmallFile(40, 40));
    ASSERT_GT(EncodeBmp(dib).size(), 4096u);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        try {
            WriteBmpFile(dib, dir / "chart.bmp");
        } catch (const EWriteError&) {
            ::_exit(0);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot set a file-size limit here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another failure, 2: no failure";
    EXPECT_EQ(test::ReadFileBytes(dir / "chart.bmp"), old_bytes);
    EXPECT_EQ(test::FileNames(dir.path()), std::vector<std::string>{"chart.bmp"});
}

}  // namespace
}  // namespace pinchart
