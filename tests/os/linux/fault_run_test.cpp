// Whole runs with a fault part-way through that only Linux can arrange or
// see: a full disk or no inode left on a small tmpfs mounted for the test, and
// a folder, FIFO, link or socket planted in the last moment before the
// rename, which the names' exchange refuses.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fault_run.h"

namespace pinchart {
namespace {

namespace fs = std::filesystem;
using test::BasePicture;
using test::CleanCharts;
using test::kVvcName;
using test::kWriteError;

// A mount point as /proc/self/mountinfo spells it, with its octal escapes undone.
std::string Unescape(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The deepest visible mount point that holds `folder`, or "" when none does.
std::string MountHolding(const fs::path& folder) {
    std::ifstream info("/proc/self/mountinfo");
    std::string line, best;
    while (std::getline(info, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        fields >> id >> parent >> device >> root >> point;
        point = Unescape(point);
        const auto rel = folder.lexically_relative(point);
        const bool holds = !rel.empty() && *rel.begin() != "..";
        if (holds && point.size() > best.size()) best = point;
    }
    return best;
}

std::uintmax_t Pages(std::uintmax_t bytes) {
    const auto page = static_cast<std::uintmax_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page;
}

// The top folder may be a small tmpfs.
class FaultRun : public test::FaultRunBase {
protected:
    void TearDown() override {
        if (mounted_) umount2(top_.c_str(), MNT_DETACH);
    }

    // Mounts a tmpfs of `pages` pages on the top folder, in a mount namespace
    // of this test process, so that no mount outlives it. Only the mount that
    // holds the top folder is made private, which also works in a chroot
    // whose root is no mount point. Returns why not.
    std::string MountTmpfs(std::uintmax_t pages, std::uintmax_t inodes = 0) {
        const std::string why = "a small tmpfs needs root; ";
        if (unshare(CLONE_NEWNS) != 0) return why + "cannot unshare the mount namespace: " + std::strerror(errno);
        const std::string holder = MountHolding(fs::weakly_canonical(top_));
        if (holder.empty()) {
            return "no mount holding " + top_.string() +
                   " is visible here (a chroot on a folder of a larger mount), so a tmpfs mounted on it would "
                   "show outside this test";
        }
        if (mount(nullptr, holder.c_str(), nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return why + "cannot make " + holder + " private: " + std::strerror(errno);
        }
        std::string size = "size=" + std::to_string(pages * static_cast<std::uintmax_t>(sysconf(_SC_PAGESIZE)));
        if (inodes != 0) size += ",nr_inodes=" + std::to_string(inodes);
        if (mount("tmpfs", top_.c_str(), "tmpfs", 0, size.c_str()) != 0) {
            return why + "cannot mount one: " + std::strerror(errno);
        }
        mounted_ = true;
        return {};
    }

    void ExpectFullDisk(std::uintmax_t pages, bool vvc_completes);

    bool mounted_ = false;
};
// A run on a tmpfs of `pages` pages whose save runs out of space: the VVC save
// when it was not to complete, else the MPI save.
void FaultRun::ExpectFullDisk(std::uintmax_t pages, bool vvc_completes) {
    if (const std::string why = MountTmpfs(pages); !why.empty()) GTEST_SKIP() << why;
    Populate();
    ExpectFailed(Run(""), kWriteError, vvc_completes);
}

// Room for the base picture, the two earlier charts, the captured failure line
// and half a chart; then the same with room for one whole chart more.
TEST_F(FaultRun, FullDiskDuringTheVvcSaveKeepsBothEarlierCharts) {
    const std::uintmax_t chart = Pages(CleanCharts().vvc.size());
    ExpectFullDisk(Pages(BasePicture().size()) + 3 + chart / 2, false);
}

TEST_F(FaultRun, FullDiskDuringTheMpiSaveKeepsTheEarlierMpiChart) {
    const std::uintmax_t chart = Pages(CleanCharts().vvc.size());
    ExpectFullDisk(Pages(BasePicture().size()) + 3 + chart + chart / 2, true);
}

// The new chart needs an inode before it is written: with none left the
// save is refused at once, as the file-size limit far below a chart shows.
TEST_F(FaultRun, NoInodeLeftIsRefusedBeforeWriting) {
    // The top folder, the working folder, the base picture and the two charts.
    if (const std::string why = MountTmpfs(Pages(BasePicture().size()) + 64, 5); !why.empty()) GTEST_SKIP() << why;
    Populate();
    test::RunOptions options;
    options.file_size_limit = 4096;
    const test::RunResult run = test::RunProgram(top_ / "work", options);
    const std::string vvc = (top_ / kVvcName).string();
    ExpectFailed(run, "EFCreateError: Cannot create file \"" + vvc + "\". No space left on device\r\n", false);
}

// The same, planted in the last moment before the rename (or the link of a
// new chart), after every look the save takes: what came stays, with the
// reason an overwrite would give, and no hidden file is left.
TEST_F(FaultRun, NonRegularFileThatComesJustBeforeTheRenameStaysWhole) {
    for (const std::string what : {"mkfifo", "symlink", "socket", "mkdir"}) {
        for (const bool earlier : {true, false}) {
            for (const bool unnamed_files : {true, false}) {
                ExpectPlantedFileStays(what, "rename", earlier, unnamed_files);
            }
        }
    }
}

}  // namespace
}  // namespace pinchart
