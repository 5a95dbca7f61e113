// Whole runs that replace charts whose grants a plain copy of the bits would
// widen, watched by another user while the save waits at each step (through
// the fault shim): one whom the old chart shut out reads neither the new
// chart nor the file it is made in, at any moment. Needs root.

#include <gtest/gtest.h>
#include <sys/acl.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "fault_shim_run.h"
#include "outsider.h"
#include "support/picture_support.h"
#include "support/program_run.h"

namespace pinchart {
namespace {

namespace fs = std::filesystem;
using test::kMpiName;
using test::kNobody;
using test::kVvcName;

void SetList(const fs::path& file, acl_type_t type, const char* text) {
    const acl_t list = acl_from_text(text);
    ASSERT_NE(list, nullptr) << text;
    const int set = acl_set_file(file.c_str(), type, list);
    acl_free(list);
    ASSERT_EQ(set, 0) << "cannot set " << text << " on " << file;
}

// A run whose save waits at each step, so that the other user looks at every one.
test::RunOptions HeldAtEachStep() {
    return test::FaultShimOptions({{"PINCHART_HOLD_MS", "20"}});
}

struct Case {
    std::string name;
    gid_t group;               // the old charts' group
    const char* folder_default;  // the folder's default list, or none
    const char* chart_list;      // the old charts' list, or none (mode 0640)
};

TEST(GrantsRun, NoOneWhomTheOldChartShutOutReadsTheNewOneAtAnyMoment) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run another user beside";
    const std::vector<Case> cases{
        {"a folder whose default list lets the user read", 0, "u::rwx,g::r-x,o::r-x,u:nobody:r--,m::r-x", nullptr},
        {"a chart whose list shuts out a member of its group", kNobody, nullptr,
         "u::rw-,u:nobody:---,g::r--,m::r--,o::---"},
        {"both", kNobody, "u::rwx,g::r-x,o::r-x,u:nobody:r--,m::r-x", "u::rw-,u:nobody:---,g::r--,m::r--,o::---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ScratchDir scratch;
        const fs::path top = scratch.path(), work = top / "work";
        fs::create_directory(work);
        test::WriteFile(work / "Tarvelin.bmp", test::PlainBaseFile());
        ASSERT_EQ(test::RunProgram(work).out, "");
        for (const std::string& name : {kVvcName, kMpiName}) {
            ASSERT_EQ(::chown((top / name).c_str(), 0, c.group), 0);
            fs::permissions(top / name, static_cast<fs::perms>(0640));
            if (c.chart_list != nullptr) SetList(top / name, ACL_TYPE_ACCESS, c.chart_list);
            ASSERT_FALSE(test::ReadableBy(kNobody, top / name)) << "the arrangement lets the user read " << name;
        }
        if (c.folder_default != nullptr) SetList(top, ACL_TYPE_DEFAULT, c.folder_default);
        std::set<std::string> read;
        {
            test::Outsider outsider(kNobody, top);
            for (int run = 0; run < 3; ++run) EXPECT_EQ(test::RunProgram(work, HeldAtEachStep()).out, "");
            read = outsider.Stop();
        }
        EXPECT_EQ(read, std::set<std::string>{}) << "the other user read these";
        EXPECT_FALSE(test::ReadableBy(kNobody, top / kVvcName));
        EXPECT_FALSE(test::ReadableBy(kNobody, top / kMpiName));
    }
}

}  // namespace
}  // namespace pinchart
