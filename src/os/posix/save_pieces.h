#pragma once
// The pieces of the one POSIX save (replace_file.cpp) that a system may do its
// own way. Each is a file of this folder that a system's folder replaces by
// naming it in pinchart_os_replace.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "posix/unique_fd.h"

namespace pinchart {

// Where a chart's name leads.
struct ChartPlace {
    UniqueFd folder;     // the folder that takes the new file
    std::string name;    // the file's name in that folder
    UniqueFd existing;   // the file there, opened as an overwrite opens it; none for a new chart
    struct stat old {};  // its status
};

// find_chart.cpp: follows the chart's name as an overwrite would and opens
// the file it leads to for writing. Throws EFCreateError naming `chart` with
// the reason an overwrite would give (a folder or other file that is not a
// regular one is refused).
ChartPlace FindChart(const std::filesystem::path& chart);

// folder_access.cpp: the flags that open a folder only to name files in it.
int FolderAccess() noexcept;

// lease.cpp: waits once for another process's lease on the chart to be let
// go, as a plain overwrite waits; throws EFCreateError where it cannot.
void WaitForLease(const std::filesystem::path& chart);

// system_refusals.cpp: the reason (an errno value) for which the system
// would refuse the link or rename at the end, found before anything is
// written; 0 for none. `renames` when the new file will be renamed into
// place (a replacement, or a new file that has a hidden name).
int SystemRefusal(const ChartPlace& place, bool renames);

// unnamed_file.cpp: a file with no name in the chart's folder, of `mode`,
// where the system has them (none where it has not); and its link to `name`
// once complete, false where a file has that name already. Both throw
// EFCreateError naming `chart`.
UniqueFd CreateUnnamed(const ChartPlace& place, mode_t mode, const std::filesystem::path& chart);
bool LinkUnnamed(int file, const ChartPlace& place, const std::string& name, const std::filesystem::path& chart);

// write_back.cpp: starts the device's writing of `length` bytes of `file`
// from `offset`, without waiting for it; the flush still comes last.
void StartWriteBack(int file, off_t offset, off_t length) noexcept;

// flush.cpp: forces `file`'s data (and what is needed to read it back) to
// the device; false where that fails.
bool FlushToDevice(int file) noexcept;

// put_in_place.cpp: renames `hidden` over `name` in `folder`, unless a
// folder or other file that is not a regular one is at `name`: that stays,
// and the failure gives the reason an overwrite would. Throws EFCreateError.
void PutInPlace(int folder, const std::string& hidden, const std::string& name, const std::filesystem::path& chart);
// The same done with a look and a rename, for any system (in replace_file.cpp).
void RenameOverRegular(int folder, const std::string& hidden, const std::string& name,
                       const std::filesystem::path& chart);

// extended_attributes.cpp: the old chart's extended attributes that belong to
// its name (access lists aside), and their copy onto the new file where the
// process may set them.
using ExtendedAttributes = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;
ExtendedAttributes ReadExtendedAttributes(int from);
void CarryExtendedAttributes(int to, const ExtendedAttributes& attributes) noexcept;

// access_list.cpp: the old chart's access list, read before the new file is
// made; and its copy onto the new file. False where the new file may then
// grant someone more than its permission bits say the old one did (the list
// could not be read or set, or `group_kept` is false and either file has more
// than the bits): the caller then leaves it to its owner alone.
struct AccessList;
struct AccessListDeleter {
    void operator()(AccessList* list) const noexcept;
};
using AccessListPtr = std::unique_ptr<AccessList, AccessListDeleter>;
AccessListPtr ReadAccessList(int from);
bool CarryAccessList(int to, const AccessList& old, bool group_kept) noexcept;

// An existing chart's refusal as an overwrite gives it (in replace_file.cpp).
void RefuseAllButRegular(const std::filesystem::path& chart, mode_t mode);

// The folder that holds `file`, "." for a bare name (in replace_file.cpp).
std::filesystem::path FolderOf(const std::filesystem::path& file);

}  // namespace pinchart
