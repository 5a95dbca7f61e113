// Whole runs that replace the charts of an earlier run: what a plain
// overwrite of the chart would keep is kept (mode, owner, a symbolic link,
// extended attributes and access lists), what it or the rename that ends it
// would refuse is refused before anything is written, and the base picture
// is never replaced.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fault_shim_run.h"
#include "lease_holder.h"
#include "outsider.h"
#include "file_attributes.h"
#include "support/picture_support.h"
#include "support/program_run.h"

namespace pinchart {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RunOptions;
using test::RunProgram;
using test::RunResult;
using test::WriteFile;

using test::kNobody;
using test::kMpiName;
using test::kVvcName;
using test::kEarlier;

struct Stat {
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

Stat StatOf(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::lstat(file.c_str(), &st), 0) << file;
    return {st.st_mode, st.st_uid, st.st_gid};
}

// A top folder with the working folder "work" inside it; the charts land in
// the top folder.
class ReplaceRun : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(work_);
        WriteFile(work_ / "Tarvelin.bmp", test::PlainBaseFile());
    }

    fs::path Vvc() const { return top_ / kVvcName; }
    fs::path Mpi() const { return top_ / kMpiName; }
    std::vector<std::string> TopFiles() const { return test::FileNames(top_); }

    test::ScratchDir scratch_;
    fs::path top_ = scratch_.path(), work_ = top_ / "work";
};

bool IsChart(const std::string& bytes) { return bytes.size() > 2 && bytes.compare(0, 2, "BM") == 0; }

std::string CreateError(const fs::path& chart, const std::string& reason) {
    return "EFCreateError: Cannot create file \"" + chart.string() + "\". " + reason + "\r\n";
}

struct ReplaceCase {
    std::string name;
    bool needs_root = false;
    bool as_nobody = false;
    std::function<void(const fs::path& top)> arrange;  // may throw test::SkipCase
    std::function<std::string(const fs::path& top)> line;  // "" for success
    std::function<void(const fs::path& top)> check;
    std::string protection = "";  // an fs.protected_* setting switched on for the run
    std::function<void(const fs::path& top)> undo = [](const fs::path&) {};
};

using test::AccessListBytes;
using test::AttributeOf;
using test::SetAttribute;
using test::SetFileFlags;
using E = test::AclEntry;
const std::string kAccessList = "system.posix_acl_access";

std::string Success(const fs::path&) { return {}; }

// A top folder that everyone may write, sticky as /tmp is.
void MakeSticky(const fs::path& top) { fs::permissions(top, static_cast<fs::perms>(01777)); }

// A link that `nobody` planted in the sticky top folder, to a file in a folder
// that only root may enter.
void PlantLink(const fs::path& top, const std::string& target) {
    MakeSticky(top);
    fs::create_directory(top / "v");
    fs::permissions(top / "v", fs::perms::owner_all);
    WriteFile(top / "v" / "secret", "secret");
    fs::create_symlink(top / "v" / target, top / kVvcName);
    ASSERT_EQ(::lchown((top / kVvcName).c_str(), kNobody, kNobody), 0);
}

std::string Refused(const fs::path& chart) { return CreateError(chart, "Operation not permitted"); }
std::string IsTheBase(const fs::path& chart) { return CreateError(chart, "Is the file the picture was loaded from"); }

// An earlier chart of mode `mode` with the access list `entries`.
void EarlierWithList(const fs::path& chart, int mode, const std::vector<E>& entries) {
    WriteFile(chart, kEarlier);
    fs::permissions(chart, static_cast<fs::perms>(mode));
    SetAttribute(chart, kAccessList, AccessListBytes(entries));
}

// Refusals of what a plain overwrite, or the rename that ends a replacement,
// would refuse; the base picture in a chart's place.
std::vector<ReplaceCase> RefusedDestinations() {
    const auto earlier = [](const fs::path& top) { WriteFile(top / kVvcName, kEarlier); };
    const auto unchanged = [](const fs::path& top) { EXPECT_EQ(ReadFile(top / kVvcName), kEarlier); };
    const auto vvc = [](const fs::path& top) { return top / kVvcName; };
    return {
        {"a link another user planted in a sticky folder is not followed", true, false,
         [](const fs::path& top) { PlantLink(top, "secret"); },
         [vvc](const fs::path& top) { return CreateError(vvc(top), "Permission denied"); },
         [](const fs::path& top) { EXPECT_EQ(ReadFile(top / "v" / "secret"), "secret"); }, "protected_symlinks"},
        {"a dangling link another user planted in a sticky folder is not followed", true, false,
         [](const fs::path& top) { PlantLink(top, "new"); },
         [vvc](const fs::path& top) { return CreateError(vvc(top), "Permission denied"); },
         [](const fs::path& top) { EXPECT_FALSE(fs::exists(top / "v" / "new")); }, "protected_symlinks"},
        // Root would otherwise write for a file another user may have planted.
        {"another user's chart in a sticky world-writable folder is not opened", true, false,
         [](const fs::path& top) {
             MakeSticky(top);
             WriteFile(top / kVvcName, kEarlier);
             fs::permissions(top / kVvcName, static_cast<fs::perms>(0666));
             ASSERT_EQ(::chown((top / kVvcName).c_str(), kNobody, kNobody), 0);
         },
         [vvc](const fs::path& top) { return CreateError(vvc(top), "Permission denied"); }, unchanged,
         "protected_regular"},
        {"another user's chart in a sticky folder is refused", true, true,
         [](const fs::path& top) {
             MakeSticky(top);
             WriteFile(top / kVvcName, kEarlier);
             fs::permissions(top / kVvcName, static_cast<fs::perms>(0666));
         },
         [vvc](const fs::path& top) { return Refused(vvc(top)); }, unchanged},
        {"an immutable chart is refused", true, false,
         [earlier](const fs::path& top) {
             earlier(top);
             SetFileFlags(top / kVvcName, FS_IMMUTABLE_FL);
         },
         [vvc](const fs::path& top) { return Refused(vvc(top)); }, unchanged, "",
         [](const fs::path& top) { SetFileFlags(top / kVvcName, 0); }},
        {"an append-only chart is refused", true, false,
         [earlier](const fs::path& top) {
             earlier(top);
             SetFileFlags(top / kVvcName, FS_APPEND_FL);
         },
         [vvc](const fs::path& top) { return Refused(vvc(top)); }, unchanged, "",
         [](const fs::path& top) { SetFileFlags(top / kVvcName, 0); }},
        {"a chart in an append-only folder is refused, since the old one cannot go", true, false,
         [earlier](const fs::path& top) {
             earlier(top);
             SetFileFlags(top, FS_APPEND_FL);
         },
         [vvc](const fs::path& top) { return Refused(vvc(top)); }, unchanged, "",
         [](const fs::path& top) { SetFileFlags(top, 0); }},
        {"a new chart in an immutable folder is refused", true, false,
         [](const fs::path& top) { SetFileFlags(top, FS_IMMUTABLE_FL); },
         [vvc](const fs::path& top) { return Refused(vvc(top)); },
         [](const fs::path& top) { EXPECT_FALSE(fs::exists(top / kVvcName)); }, "",
         [](const fs::path& top) { SetFileFlags(top, 0); }},
        // A mount point cannot be renamed over; a plain overwrite would write
        // into the mounted file, but the rename at the end would be refused.
        {"a chart that is a mount point is refused", true, false,
         [earlier](const fs::path& top) {
             earlier(top);
             WriteFile(top / "mounted", kEarlier);
             if (::mount((top / "mounted").c_str(), (top / kVvcName).c_str(), nullptr, MS_BIND, nullptr) != 0) {
                 throw test::SkipCase{std::string("cannot bind-mount a file: ") + std::strerror(errno)};
             }
         },
         [vvc](const fs::path& top) { return CreateError(vvc(top), "Device or resource busy"); }, unchanged, "",
         [](const fs::path& top) { ::umount2((top / kVvcName).c_str(), MNT_DETACH); }},
        {"a link loop is refused", false, false,
         [](const fs::path& top) { fs::create_symlink(kVvcName, top / kVvcName); },
         [vvc](const fs::path& top) { return CreateError(vvc(top), "Too many levels of symbolic links"); },
         [](const fs::path& top) { EXPECT_EQ(fs::read_symlink(top / kVvcName), kVvcName); }},
        {"a chart that links to the base picture is refused", false, false,
         [](const fs::path& top) { fs::create_symlink("work/Tarvelin.bmp", top / kVvcName); },
         [vvc](const fs::path& top) { return IsTheBase(vvc(top)); },
         [](const fs::path& top) { EXPECT_EQ(ReadFile(top / "work" / "Tarvelin.bmp"), test::PlainBaseFile()); }},
        {"a chart that is a hard link of the base picture is refused", false, false,
         [](const fs::path& top) { fs::create_hard_link(top / "work" / "Tarvelin.bmp", top / kVvcName); },
         [vvc](const fs::path& top) { return IsTheBase(vvc(top)); },
         [](const fs::path& top) { EXPECT_EQ(ReadFile(top / "work" / "Tarvelin.bmp"), test::PlainBaseFile()); }},
        // The MPI pass would draw on the new VVC chart.
        {"a base picture that links to a chart is refused at the first save", false, false,
         [](const fs::path& top) {
             WriteFile(top / kVvcName, test::PlainBaseFile(260));
             fs::remove(top / "work" / "Tarvelin.bmp");
             fs::create_symlink(fs::path("..") / kVvcName, top / "work" / "Tarvelin.bmp");
         },
         [vvc](const fs::path& top) { return IsTheBase(vvc(top)); },
         [](const fs::path& top) { EXPECT_EQ(ReadFile(top / kVvcName), test::PlainBaseFile(260)); }},
    };
}

// What a replacement carries over from the old chart, and what it narrows.
std::vector<ReplaceCase> CarriedAttributes() {
    const auto list_kept = [](int mode) {
        return [mode](const fs::path& top) {
            EXPECT_TRUE(IsChart(ReadFile(top / kVvcName)));
            EXPECT_EQ(StatOf(top / kVvcName).mode & 07777, static_cast<mode_t>(mode));
            EXPECT_EQ(AttributeOf(top / kVvcName, kAccessList), AttributeOf(top / "list", kAccessList));
        };
    };
    const auto with_list = [](int mode, std::vector<E> entries) {
        return [mode, entries](const fs::path& top) {
            EarlierWithList(top / kVvcName, mode, entries);
            EarlierWithList(top / "list", mode, entries);  // the list as stored, to compare with
        };
    };
    return {
        // chmod 600, then u:nobody:r: the group's bits show the mask.
        {"an access list is kept, and its mask grants the group nothing", false, false,
         with_list(0640, {{test::kAclOwner, 6}, {test::kAclUser, 4, kNobody}, {test::kAclGroupObj, 0},
                          {test::kAclMask, 4}, {test::kAclOther, 0}}),
         Success, list_kept(0640)},
        {"an access list that lets a named user write is kept", false, false,
         with_list(0660, {{test::kAclOwner, 6}, {test::kAclUser, 6, kNobody}, {test::kAclGroupObj, 4},
                          {test::kAclMask, 6}, {test::kAclOther, 0}}),
         Success, list_kept(0660)},
        // nobody may write it through the list but may not keep root's group:
        // the list is dropped and the bits narrowed to what no one gains by.
        {"an access list whose group cannot be kept gives way to narrower bits", true, true,
         [](const fs::path& top) {
             fs::permissions(top, static_cast<fs::perms>(0777));
             EarlierWithList(top / kVvcName, 0660,
                             {{test::kAclOwner, 6}, {test::kAclUser, 6, kNobody}, {test::kAclGroupObj, 6},
                              {test::kAclMask, 6}, {test::kAclOther, 0}});
         },
         Success,
         [](const fs::path& top) {
             const Stat st = StatOf(top / kVvcName);
             EXPECT_EQ(st.uid, kNobody);
             EXPECT_EQ(st.gid, kNobody);
             EXPECT_EQ(st.mode & 0777, 0600u);
             EXPECT_FALSE(AttributeOf(top / kVvcName, kAccessList));
         }},
        {"extended attributes are kept", false, false,
         [](const fs::path& top) {
             WriteFile(top / kVvcName, kEarlier);
             SetAttribute(top / kVvcName, "user.origin", {'s', 'c', 'a', 'n'});
         },
         Success,
         [](const fs::path& top) {
             EXPECT_EQ(AttributeOf(top / kVvcName, "user.origin"), (std::vector<std::uint8_t>{'s', 'c', 'a', 'n'}));
         }},
        // A plain overwrite keeps the old file's list, which here is none.
        {"the folder's default list does not reach a replaced chart", false, false,
         [](const fs::path& top) {
             WriteFile(top / kVvcName, kEarlier);
             fs::permissions(top / kVvcName, static_cast<fs::perms>(0644));
             SetAttribute(top, "system.posix_acl_default",
                          AccessListBytes({{test::kAclOwner, 7}, {test::kAclUser, 6, kNobody},
                                           {test::kAclGroupObj, 5}, {test::kAclMask, 7}, {test::kAclOther, 5}}));
         },
         Success,
         [](const fs::path& top) {
             EXPECT_FALSE(AttributeOf(top / kVvcName, kAccessList));
             EXPECT_EQ(StatOf(top / kVvcName).mode & 0777, 0644u);
         }},
    };
}

void RunReplaceCases(const std::vector<ReplaceCase>& cases);

TEST_F(ReplaceRun, ReplacementKeepsWhatAPlainOverwriteKeeps) {
    const bool root = ::geteuid() == 0;
    const std::vector<ReplaceCase> cases{
        {"mode 0600 is kept", false, false,
         [](const fs::path& top) {
             WriteFile(top / kVvcName, kEarlier);
             fs::permissions(top / kVvcName, fs::perms::owner_read | fs::perms::owner_write);
         },
         [](const fs::path&) { return std::string(); },
         [](const fs::path& top) {
             EXPECT_TRUE(IsChart(ReadFile(top / kVvcName)));
             EXPECT_EQ(StatOf(top / kVvcName).mode & 07777, 0600u);
         }},
        // Root may open it; an empty file of mode 0 is also what a link
        // created through would leave, and must not be taken for one.
        {"an empty chart of mode 0 keeps mode 0 and its attributes", true, false,
         [](const fs::path& top) {
             WriteFile(top / kVvcName, "");
             SetAttribute(top / kVvcName, "user.origin", {'s', 'c', 'a', 'n'});
             fs::permissions(top / kVvcName, fs::perms::none);
         },
         [](const fs::path&) { return std::string(); },
         [](const fs::path& top) {
             EXPECT_TRUE(IsChart(ReadFile(top / kVvcName)));
             EXPECT_EQ(StatOf(top / kVvcName).mode & 07777, 0u);
             EXPECT_EQ(AttributeOf(top / kVvcName, "user.origin"), (std::vector<std::uint8_t>{'s', 'c', 'a', 'n'}));
         }},
        {"owner and group of another user are kept", true, false,
         [](const fs::path& top) {
             WriteFile(top / kVvcName, kEarlier);
             ASSERT_EQ(::chown((top / kVvcName).c_str(), kNobody, kNobody), 0);
         },
         [](const fs::path&) { return std::string(); },
         [](const fs::path& top) {
             EXPECT_TRUE(IsChart(ReadFile(top / kVvcName)));
             const Stat st = StatOf(top / kVvcName);
             EXPECT_EQ(st.uid, kNobody);
             EXPECT_EQ(st.gid, kNobody);
         }},
        {"a symbolic link is followed and stays", false, false,
         [](const fs::path& top) {
             fs::create_directory(top / "kept");
             WriteFile(top / "kept" / "vvc.bmp", kEarlier);
             fs::create_symlink("kept/vvc.bmp", top / kVvcName);
         },
         [](const fs::path&) { return std::string(); },
         [](const fs::path& top) {
             EXPECT_TRUE(fs::is_symlink(top / kVvcName));
             EXPECT_EQ(fs::read_symlink(top / kVvcName), "kept/vvc.bmp");
             EXPECT_TRUE(IsChart(ReadFile(top / "kept" / "vvc.bmp")));
             EXPECT_EQ(test::FileNames(top / "kept"), std::vector<std::string>{"vvc.bmp"});
         }},
        {"a dangling symbolic link gets its target", false, false,
         [](const fs::path& top) { fs::create_symlink("vvc-target.bmp", top / kVvcName); },
         [](const fs::path&) { return std::string(); },
         [](const fs::path& top) {
             EXPECT_TRUE(fs::is_symlink(top / kVvcName));
             EXPECT_TRUE(IsChart(ReadFile(top / "vvc-target.bmp")));
         }},
        // Root may write any file; the refusal is an unprivileged user's.
        {"a write-protected chart is refused and unchanged", false, root,
         [root](const fs::path& top) {
             WriteFile(top / kVvcName, kEarlier);
             fs::permissions(top / kVvcName, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             if (root) {
                 ASSERT_EQ(::chown((top / kVvcName).c_str(), kNobody, kNobody), 0);
                 ASSERT_EQ(::chown(top.c_str(), kNobody, kNobody), 0);  // the folder is the user's
             }
         },
         [](const fs::path& top) { return CreateError(top / kVvcName, "Permission denied"); },
         [](const fs::path& top) {
             EXPECT_EQ(ReadFile(top / kVvcName), kEarlier);
             EXPECT_EQ(StatOf(top / kVvcName).mode & 0777, 0444u);
         }},
        // The new chart is made in the folder, so the folder must be writable too.
        {"a writable chart in a folder the user may not write is refused and unchanged", false, root,
         [root](const fs::path& top) {
             WriteFile(top / kVvcName, kEarlier);
             if (root) {
                 ASSERT_EQ(::chown((top / kVvcName).c_str(), kNobody, kNobody), 0);
             } else {
                 fs::permissions(top, fs::perms::owner_write, fs::perm_options::remove);
             }
         },
         [](const fs::path& top) { return CreateError(top / kVvcName, "Permission denied"); },
         [](const fs::path& top) { EXPECT_EQ(ReadFile(top / kVvcName), kEarlier); }},
        {"a folder in the chart's place is refused", false, false,
         [](const fs::path& top) { fs::create_directories(top / kVvcName / "inside"); },
         [](const fs::path& top) { return CreateError(top / kVvcName, "Is a directory"); },
         [](const fs::path& top) { EXPECT_TRUE(fs::is_directory(top / kVvcName / "inside")); }},
        {"a FIFO in the chart's place is refused without waiting for a reader", false, false,
         [](const fs::path& top) { ASSERT_EQ(::mkfifo((top / kVvcName).c_str(), 0644), 0); },
         [](const fs::path& top) { return CreateError(top / kVvcName, "No such device or address"); },
         [](const fs::path& top) { EXPECT_TRUE(fs::is_fifo(top / kVvcName)); }},
        {"a link into a missing folder is refused", false, false,
         [](const fs::path& top) { fs::create_symlink("gone/vvc.bmp", top / kVvcName); },
         [](const fs::path& top) { return CreateError(top / kVvcName, "No such file or directory"); },
         [](const fs::path& top) { EXPECT_TRUE(fs::is_symlink(top / kVvcName)); }},
    };
    RunReplaceCases(cases);
}

TEST_F(ReplaceRun, DestinationsThatAnOverwriteOrRenameWouldRefuseAreRefusedBeforeWriting) {
    RunReplaceCases(RefusedDestinations());
}

TEST_F(ReplaceRun, AttributesAndAccessListsGrantNoOneMore) { RunReplaceCases(CarriedAttributes()); }

// Each case in a fresh top folder, the program run as root or as nobody.
void RunReplaceCases(const std::vector<ReplaceCase>& cases) {
    const bool root = ::geteuid() == 0;
    const test::ReachableProgram program;
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_root && !root) {
            std::cout << "[ SKIPPED  ] " << c.name << ": needs root\n";
            continue;
        }
        const test::ScratchDir scratch;
        const fs::path top = scratch.path(), work = top / "work";
        fs::create_directory(work);
        WriteFile(work / "Tarvelin.bmp", test::PlainBaseFile());
        std::optional<test::KernelProtection> protection;
        try {
            if (!c.protection.empty()) {
                protection.emplace(c.protection);
                if (!protection->WhyNot().empty()) throw test::SkipCase{protection->WhyNot()};
            }
            c.arrange(top);
        } catch (const test::SkipCase& skip) {
            std::cout << "[ SKIPPED  ] " << c.name << ": " << skip.why << "\n";
            continue;
        }
        const auto before = test::FileNames(top);
        RunOptions options;
        // A refusal must come before the chart is written: under a limit far
        // below the chart's size the write would fail first, with another line.
        const std::string line = c.line(top);
        if (!line.empty()) options.file_size_limit = 4096;
        if (c.as_nobody) {
            options.user = kNobody;
            options.program = program.path();
        }
        const RunResult run = RunProgram(work, options);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.out, line);
        protection.reset();
        c.check(top);
        if (line.empty()) {
            EXPECT_TRUE(IsChart(ReadFile(top / kMpiName)));
        } else {
            EXPECT_EQ(test::FileNames(top), before) << "the MPI pass ran or a file was left";
        }
        c.undo(top);
    }
}

// Each step that carries the old chart's grants, failed through the fault
// shim: the new chart is saved, and grants no one more than the old one did.
TEST_F(ReplaceRun, CarryingThatFailsLeavesTheChartNoWider) {
    // chmod 640, then u:nobody:r and g::---: the group's bits show the mask,
    // and the owning group may not read.
    const std::vector<E> shut_out{{test::kAclOwner, 6}, {test::kAclUser, 4, kNobody}, {test::kAclGroupObj, 0},
                                  {test::kAclMask, 4}, {test::kAclOther, 0}};
    struct Case {
        std::string failing;  // the call that fails
        mode_t old_mode;
        bool old_list;        // the old chart has the list `shut_out`
        mode_t mode;          // the new chart's bits
        bool list;            // the new chart has the old one's list
        bool group_kept;
    };
    const std::vector<Case> cases{
        {"fchmod", 0640, false, 0600, false, true},
        {"fchmod", 0400, false, 0400, false, true},   // made with the owner's bits alone
        {"fchmod", 0640, true, 0640, true, true},     // the list sets the bits it grants
        {"fchown", 0664, false, 0644, false, false},  // the new group gets the others' bits
        {"fchown", 0640, true, 0600, false, false},   // the list's group entry would name another group
        {"fgetxattr", 0640, true, 0600, false, true}, // an unread list: the owner alone
        {"fsetxattr", 0640, true, 0600, false, true}, // the bits that grant no more than the list
    };
    const gid_t group = kNobody;
    for (const Case& c : cases) {
        SCOPED_TRACE((std::ostringstream() << c.failing << " fails, old mode " << std::oct << c.old_mode
                                           << (c.old_list ? " with a list" : ""))
                         .str());
        try {
            fs::remove(Vvc());  // with the list of the case before
            WriteFile(Vvc(), kEarlier);
            ASSERT_EQ(::chown(Vvc().c_str(), ::geteuid(), group), 0);
            fs::permissions(Vvc(), static_cast<fs::perms>(c.old_mode));
            if (c.old_list) SetAttribute(Vvc(), kAccessList, AccessListBytes(shut_out));
        } catch (const test::SkipCase& skip) {
            std::cout << "[ SKIPPED  ] " << skip.why << "\n";
            continue;
        }
        const auto list = AttributeOf(Vvc(), kAccessList);
        const RunResult run = RunProgram(work_, test::FaultShimOptions({{"PINCHART_FAIL", c.failing}}));
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(IsChart(ReadFile(Vvc())));
        const Stat st = StatOf(Vvc());
        EXPECT_EQ(st.mode & 07777, c.mode);
        EXPECT_EQ(st.gid == group, c.group_kept);
        EXPECT_EQ(AttributeOf(Vvc(), kAccessList), c.list ? list : std::nullopt);
        EXPECT_EQ(TopFiles(), (std::vector<std::string>{kMpiName, kVvcName, "work"}));
    }
}

// A folder whose default list lets `nobody` read, an old chart whose list
// shuts `nobody` out through its group (the owning group may read), and neither list can be set or taken off the new file:
// the run still succeeds, and `nobody` reads no file of the folder at any
// moment (the save waits at each step), the new chart included.
TEST_F(ReplaceRun, ListsThatCannotBeSetOrTakenOffLeaveTheChartNoWider) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run another user beside";
    const std::vector<E> folder_default{{test::kAclOwner, 7}, {test::kAclUser, 7, kNobody}, {test::kAclGroupObj, 5},
                                        {test::kAclMask, 7}, {test::kAclOther, 5}};
    const std::vector<E> shut_out{{test::kAclOwner, 6}, {test::kAclGroupObj, 4}, {test::kAclGroup, 0, kNobody},
                                  {test::kAclMask, 4}, {test::kAclOther, 4}};
    try {
        for (const fs::path& chart : {Vvc(), Mpi()}) EarlierWithList(chart, 0644, shut_out);
        SetAttribute(top_, "system.posix_acl_default", AccessListBytes(folder_default));
    } catch (const test::SkipCase& skip) {
        GTEST_SKIP() << skip.why;
    }
    ASSERT_FALSE(test::ReadableBy(kNobody, Vvc()));
    const RunOptions options =
        test::FaultShimOptions({{"PINCHART_FAIL", "fsetxattr,fremovexattr"}, {"PINCHART_HOLD_MS", "20"}});
    std::set<std::string> read;
    {
        test::Outsider outsider(kNobody, top_);
        EXPECT_EQ(RunProgram(work_, options).out, "");
        read = outsider.Stop();
    }
    EXPECT_EQ(read, std::set<std::string>{}) << "nobody read these";
    EXPECT_TRUE(IsChart(ReadFile(Vvc())));
    EXPECT_FALSE(test::ReadableBy(kNobody, Vvc()));
    EXPECT_FALSE(test::ReadableBy(kNobody, Mpi()));
}

TEST_F(ReplaceRun, NewChartsTakeTheUmask) {
    RunOptions options;
    const mode_t old_mask = ::umask(027);
    const RunResult run = RunProgram(work_, options);
    ::umask(old_mask);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(StatOf(Vvc()).mode & 0777, 0640u);
    EXPECT_EQ(StatOf(Mpi()).mode & 0777, 0640u);
}

// A hard link keeps the old content: the chart's name gets a new file.
TEST_F(ReplaceRun, HardLinkToAChartKeepsTheOldContent) {
    WriteFile(Vvc(), kEarlier);
    fs::create_hard_link(Vvc(), top_ / "copy.bmp");
    EXPECT_EQ(RunProgram(work_).out, "");
    EXPECT_TRUE(IsChart(ReadFile(Vvc())));
    EXPECT_EQ(ReadFile(top_ / "copy.bmp"), kEarlier);
}

// A reader's lease, as a file server holds one for a client that has the
// chart open: a plain overwrite waits for the holder to let go, and so does
// the replacement, which then goes ahead.
TEST_F(ReplaceRun, ChartThatAnotherProcessHoldsALeaseOnIsReplacedOnceTheHolderLetsGo) {
    WriteFile(Vvc(), kEarlier);
    test::LeaseHolder holder(Vvc(), F_RDLCK);
    if (!holder.WhyNot().empty()) GTEST_SKIP() << holder.WhyNot();
    EXPECT_EQ(RunProgram(work_).out, "");
    EXPECT_TRUE(holder.LetGoWhenAsked());
    EXPECT_TRUE(IsChart(ReadFile(Vvc())));
    EXPECT_EQ(TopFiles(), (std::vector<std::string>{kMpiName, kVvcName, "work"}));
}

}  // namespace
}  // namespace pinchart
