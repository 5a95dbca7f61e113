#pragma once
// Runs the built program as a user does: in a folder of its own, with its
// standard output captured. What else a run can set (another user, limits,
// the environment) depends on the system: support/<system>/program_run_system.h.

#include <cstdint>
#include <string>
#include <vector>

#include "base/color.h"
#include "bmp/bmp_writer.h"
#include "support/picture_support.h"
#include "support/scratch_files.h"

namespace pinchart::test {

// The charts a run makes in the parent of its folder.
inline const std::string kVvcName = "Tarvelin EU2 VVC.bmp";
inline const std::string kMpiName = "Tarvelin EU2 MPI.bmp";
// What the runs put in the charts' places beforehand, to see them kept or replaced.
inline const std::string kEarlierVvc = "earlier VVC chart";
inline const std::string kEarlierMpi = "earlier MPI chart";
inline const std::string kEarlier = "earlier chart";

struct RunResult {
    int exit_status = -1;  // -1 when ended by a signal
    int signal = 0;
    std::string out;
};

// A base picture of one colour, as the bytes of its file.
inline std::string PlainBaseFile(std::int32_t height = 520, TColor color = 0x556677) {
    const std::vector<std::uint8_t> bytes = EncodeBmp(PlainPicture(1700, height, color));
    return {bytes.begin(), bytes.end()};
}

}  // namespace pinchart::test

#include "program_run_system.h"
