// Whole runs of the built program in a folder of its own, as a user runs it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp/bmp_reader.h"
#include "base/errors.h"
#include "canvas/bmp_file.h"
#include "chart/pin_geometry.h"
#include "support/picture_support.h"
#include "support/program_run.h"

namespace pinchart {
namespace {

namespace fs = std::filesystem;
using test::ColorAt;
using test::ReadFile;
using test::RunOptions;
using test::RunProgram;
using test::Stdout;
using test::WriteFile;

constexpr TColor kGround = 0x556677;
using test::kMpiName;
using test::kNobody;
using test::kVvcName;

std::string BasePicture(std::int32_t height = 520) { return test::PlainBaseFile(height, kGround); }

// A temporary top folder with the working folder "work" inside it; the charts
// land in the top folder.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directory(work_); }

    fs::path Vvc() const { return top_ / kVvcName; }
    fs::path Mpi() const { return top_ / kMpiName; }
    std::vector<std::string> TopFiles() const { return test::FileNames(top_); }

    test::ScratchDir scratch_;
    fs::path top_ = scratch_.path(), work_ = top_ / "work";
};

TEST_F(ProgramRun, SuccessWritesExactlyTheTwoChartsAndNothingElse) {
    WriteFile(work_ / "Tarvelin.bmp", BasePicture());
    const auto run = RunProgram(work_);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(TopFiles(), (std::vector<std::string>{kMpiName, kVvcName, "work"}));

    Dib vvc = ReadBmpFile(Vvc()), mpi = ReadBmpFile(Mpi());
    EXPECT_EQ(vvc.width, 1700);
    EXPECT_EQ(vvc.height, 520);
    EXPECT_EQ(vvc.bit_count, 24);
    // Pin 16 carries a VVC-only wire: the MPI chart shows only the pin there,
    // so it was drawn on a fresh copy of the base picture.
    EXPECT_EQ(ColorAt(vvc, PinX(16), PinY(16)), clGray);
    EXPECT_EQ(ColorAt(mpi, PinX(16), PinY(16)), clBlack);
    EXPECT_EQ(ColorAt(mpi, PinX(16) + 12, PinY(16)), kGround);
    EXPECT_EQ(ColorAt(vvc, 20, 499), clWhite);  // the caption's cell
}

TEST_F(ProgramRun, TwoRunsGiveByteIdenticalCharts) {
    WriteFile(work_ / "Tarvelin.bmp", BasePicture());
    RunProgram(work_);
    const std::string vvc = ReadFile(Vvc()), mpi = ReadFile(Mpi());
    RunProgram(work_);
    EXPECT_EQ(ReadFile(Vvc()), vvc);
    EXPECT_EQ(ReadFile(Mpi()), mpi);
    EXPECT_NE(vvc, mpi);
}

// Nothing on the command line changes a run: not a help flag, not a file name.
// Runs at once in one folder, over earlier charts and with none: each ends
// without a line, and the charts are whole, with no hidden file beside them.
TEST_F(ProgramRun, RunsAtOnceInOneFolderAllMakeWholeChartsAndLeaveNothingElse) {
    WriteFile(work_ / "Tarvelin.bmp", BasePicture());
    ASSERT_EQ(RunProgram(work_).out, "");
    const std::string vvc = ReadFile(Vvc()), mpi = ReadFile(Mpi());
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "over earlier charts" : "with none");
        for (int round = 0; round < 5; ++round) {
            if (!earlier) {
                fs::remove(Vvc());
                fs::remove(Mpi());
            }
            std::vector<test::StartedProgram> runs;
            for (int i = 0; i < 4; ++i) runs.push_back(test::StartProgram(work_));
            for (const test::StartedProgram& started : runs) {
                const test::RunResult run = test::WaitProgram(started);
                EXPECT_EQ(run.signal, 0);
                EXPECT_EQ(run.out, "");
            }
            EXPECT_EQ(ReadFile(Vvc()), vvc);
            EXPECT_EQ(ReadFile(Mpi()), mpi);
            EXPECT_EQ(TopFiles(), (std::vector<std::string>{kMpiName, kVvcName, "work"}));
        }
    }
}

// fontconfig prefers the faces of the user's language, Chinese ones for
// zh-cn where they are installed; the charts ask for English text whatever it is.
TEST_F(ProgramRun, TheUsersLanguageDoesNotChangeTheFace) {
    WriteFile(work_ / "Tarvelin.bmp", BasePicture());
    const auto charts_in = [this](const std::string& language, const std::string& locale) {
        RunOptions options;
        options.environment = {{"FC_LANG", language}, {"LC_ALL", locale}, {"LANG", locale}};
        EXPECT_EQ(RunProgram(work_, options).out, "") << language;
        return ReadFile(Vvc()) + ReadFile(Mpi());
    };
    const std::string english = charts_in("en", "C.UTF-8");
    EXPECT_EQ(charts_in("zh-cn", "zh_CN.UTF-8"), english);
    EXPECT_EQ(charts_in("ja", "ja_JP.UTF-8"), english);
}

TEST_F(ProgramRun, ArgumentsAreIgnored) {
    WriteFile(work_ / "Tarvelin.bmp", BasePicture());
    RunProgram(work_);
    const std::string vvc = ReadFile(Vvc()), mpi = ReadFile(Mpi());
    fs::remove(Vvc());
    fs::remove(Mpi());
    RunOptions options;
    options.arguments = {"--help", "-o", "other.bmp", "../Tarvelin EU2 VVC.bmp"};
    const auto run = RunProgram(work_, options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(TopFiles(), (std::vector<std::string>{kMpiName, kVvcName, "work"}));
    EXPECT_EQ(ReadFile(Vvc()), vvc);
    EXPECT_EQ(ReadFile(Mpi()), mpi);
}

// A base picture over 4 MiB takes its pixels from the system's mapped memory
// rather than the heap: its charts are drawn and saved the same, the caption
// standing above the taller picture's bottom edge.
TEST_F(ProgramRun, BaseOverFourMiBGivesChartsOfItsSizeDrawnAlike) {
    const std::int32_t height = 1000;  // 1700 x 1000 at 24 bits: 5.1 MB of pixels
    WriteFile(work_ / "Tarvelin.bmp", BasePicture(height));
    ASSERT_GT(fs::file_size(work_ / "Tarvelin.bmp"), std::uintmax_t{4} << 20);
    EXPECT_EQ(RunProgram(work_).out, "");
    for (const fs::path& chart : {Vvc(), Mpi()}) {
        EXPECT_EQ(fs::file_size(chart), fs::file_size(work_ / "Tarvelin.bmp"));
        Dib dib = ReadBmpFile(chart);
        EXPECT_EQ(dib.height, height);
        EXPECT_EQ(ColorAt(dib, PinX(16), PinY(16)), chart == Vvc() ? clGray : clBlack);
        EXPECT_EQ(ColorAt(dib, 20, height - 21), clWhite);  // the caption's cell
    }
}

TEST_F(ProgramRun, TopDownBaseGivesTopDownCharts) {
    WriteFile(work_ / "Tarvelin.bmp", BasePicture(-520));
    EXPECT_EQ(RunProgram(work_).out, "");
    Dib vvc = ReadBmpFile(Vvc());
    EXPECT_EQ(vvc.height, -520);
    EXPECT_EQ(ColorAt(vvc, PinX(16), PinY(16)), clGray);
    EXPECT_EQ(ColorAt(vvc, 20, 499), clWhite);
}

TEST_F(ProgramRun, MissingBasePictureIsOneOpenErrorLineAndNoChart) {
    const auto run = RunProgram(work_);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "EFOpenError: Cannot open file \"" + (work_ / "Tarvelin.bmp").string() +
                           "\". No such file or directory\r\n");
    EXPECT_EQ(TopFiles(), (std::vector<std::string>{"work"}));
}

// A folder name may hold line breaks and other control characters: the
// failure line shows each as '?' and stays one line.
TEST_F(ProgramRun, ControlCharactersInAPathAreShownAsQuestionMarks) {
    const fs::path odd = top_ / "cr\r\nx\x01\x1b[31m\x7f";
    const std::string shown = (top_ / "cr??x??[31m?").string();
    fs::create_directories(odd / "run");
    const auto missing = RunProgram(odd / "run");
    EXPECT_EQ(missing.out, "EFOpenError: Cannot open file \"" + shown + "/run/Tarvelin.bmp\". No such file or directory\r\n");

    WriteFile(odd / "run" / "Tarvelin.bmp", BasePicture());
    fs::create_directory(odd / kVvcName);
    const auto folder = RunProgram(odd / "run");
    EXPECT_EQ(folder.out, "EFCreateError: Cannot create file \"" + shown + "/" + kVvcName + "\". Is a directory\r\n");

    // C1 controls in UTF-8 (CSI, NEL), which some terminals obey, and bytes of no
    // UTF-8 character (a lone CSI, an overlong ESC); a letter outside ASCII stays.
    const fs::path c1 = top_ / "c1\xc2\x9b" "2J\xc2\x85\x9b" "2J\xc0\x9b\xc3\xa9";
    fs::create_directories(c1 / "run");
    const auto c1_missing = RunProgram(c1 / "run");
    EXPECT_EQ(c1_missing.out, "EFOpenError: Cannot open file \"" + (top_ / "c1?2J??2J??\xc3\xa9").string() +
                                  "/run/Tarvelin.bmp\". No such file or directory\r\n");
}

TEST_F(ProgramRun, PictureInAnotherFormatIsNotAValidBitmap) {
    WriteFile(work_ / "Tarvelin.bmp", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const auto run = RunProgram(work_);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "EInvalidGraphic: Bitmap image is not valid\r\n");
    EXPECT_EQ(TopFiles(), (std::vector<std::string>{"work"}));
}

TEST_F(ProgramRun, EmptyBasePictureGivesTwoEmptyCharts) {
    WriteFile(work_ / "Tarvelin.bmp", "");
    const auto run = RunProgram(work_);
    EXPECT_EQ(run.out, "");
    ASSERT_TRUE(fs::exists(Vvc()) && fs::exists(Mpi()));
    EXPECT_EQ(fs::file_size(Vvc()), 0u);
    EXPECT_EQ(fs::file_size(Mpi()), 0u);
}

TEST_F(ProgramRun, UnwritableParentFailsAtTheFirstSaveAndSkipsTheSecondPass) {
    WriteFile(work_ / "Tarvelin.bmp", BasePicture());
    fs::permissions(top_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    RunOptions options;
    const test::ReachableProgram program;
    if (geteuid() == 0) {
        options.user = kNobody;  // root would ignore the permission bits
        options.program = program.path();
    }
    const auto run = RunProgram(work_, options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "EFCreateError: Cannot create file \"" + Vvc().string() + "\". Permission denied\r\n");
    EXPECT_EQ(TopFiles(), (std::vector<std::string>{"work"}));
}

TEST_F(ProgramRun, WriteThatFailsPartWayKeepsTheEarlierChartsWhole) {
    WriteFile(work_ / "Tarvelin.bmp", BasePicture());
    WriteFile(Vvc(), "earlier VVC chart");
    WriteFile(Mpi(), "earlier MPI chart");
    RunOptions options;
    options.file_size_limit = 100000;  // the chart is 2.6 MB
    const auto run = RunProgram(work_, options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.out, "EWriteError: Stream write error\r\n");
    EXPECT_EQ(ReadFile(Vvc()), "earlier VVC chart");
    EXPECT_EQ(ReadFile(Mpi()), "earlier MPI chart");
    EXPECT_EQ(TopFiles(), (std::vector<std::string>{kMpiName, kVvcName, "work"}));
}

TEST_F(ProgramRun, ClosedOrBrokenStandardOutputStillEndsCleanly) {
    for (Stdout out : {Stdout::Closed, Stdout::BrokenPipe}) {
        SCOPED_TRACE(static_cast<int>(out));
        RunOptions options;
        options.out = out;
        const auto run = RunProgram(work_, options);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exit_status, 0);
    }
}

}  // namespace
}  // namespace pinchart
