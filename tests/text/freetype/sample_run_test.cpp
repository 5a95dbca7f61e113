// The two charts made from the sample picture, byte for byte: any fact that
// they show, a wire, a pin, a caption, changes their checksums. Drawn in
// DejaVu Sans through FreeType, from a font folder that holds that face
// alone, so that the machine's other faces and rules do not enter.
// sample_charts.sha256 holds the checksums, as sha256sum writes them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/font_config.h"
#include "support/program_run.h"
#include "support/sha256.h"

namespace pinchart {
namespace {

namespace fs = std::filesystem;

const fs::path kFaces = "/usr/share/fonts/truetype/dejavu";

// The chart names and their checksums, from the stored file.
std::map<std::string, std::string> StoredChecksums() {
    std::map<std::string, std::string> sums;
    std::ifstream in(fs::path(PINCHART_TEST_DATA) / "text" / "freetype" / "sample_charts.sha256");
    for (std::string line; std::getline(in, line);) {
        if (line.size() > 66) sums[line.substr(66)] = line.substr(0, 64);
    }
    return sums;
}

TEST(SampleRun, ChartsAreTheStoredOnesByteForByte) {
    ASSERT_EQ(test::Sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    for (const char* face : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        if (!fs::is_regular_file(kFaces / face)) GTEST_SKIP() << kFaces / face << " is not installed";
    }
    const test::ScratchDir scratch;
    const fs::path fonts = scratch / "fonts", work = scratch / "work";
    fs::create_directories(fonts);
    fs::create_directories(work);
    for (const char* face : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) fs::copy_file(kFaces / face, fonts / face);
    const test::FontConfig config(scratch.path(), {fonts}, false);
    fs::copy_file(fs::path(PINCHART_TEST_DATA).parent_path() / "sample" / "Tarvelin.bmp", work / "Tarvelin.bmp");
    test::RunOptions options;
    options.environment = {config.Variable()};
    ASSERT_EQ(test::RunProgram(work, options).out, "");

    const std::map<std::string, std::string> stored = StoredChecksums();
    ASSERT_EQ(stored.size(), 2u);
    for (const std::string& name : {test::kVvcName, test::kMpiName}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(stored.count(name), 1u);
        const std::string sum = test::Sha256(test::ReadFile(scratch / name));
        if (sum == stored.at(name)) continue;
        // Kept in the test's folder, to be looked at and, when the change is
        // meant, to give the new checksum.
        const fs::path kept = fs::current_path() / ("sample " + name);
        fs::copy_file(scratch / name, kept, fs::copy_options::overwrite_existing);
        ADD_FAILURE() << "the chart's checksum is " << sum << ", not the stored " << stored.at(name)
                      << "; the chart is kept as " << kept;
    }
}

}  // namespace
}  // namespace pinchart
