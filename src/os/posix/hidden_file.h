#pragma once
// The calls of a replacement that every POSIX system shares: a hidden file
// beside the chart, written, flushed and renamed over the old name.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "posix/unique_fd.h"

namespace pinchart {

// The new file and the hidden name it takes in the chart's folder until it is
// complete: `.<name>.<24 random hex digits>.tmp`, a name no earlier run could
// have chosen.
struct HiddenFile {
    explicit HiddenFile(const std::string& chart_name = {});
    UniqueFd file;
    std::string name;
    bool named = false;  // the file carries `name` in the folder
};

// Creates the file under its hidden name in `folder`, never opening a file
// that is there already.
void CreateNamed(HiddenFile& hidden, const std::filesystem::path& chart, int folder, mode_t mode);

// Closes the complete file and renames it over `name` in `folder`, unless a
// folder or other file that is not a regular one has come to `name`: that
// stays, and the failure gives the reason an overwrite would.
void RenameOver(HiddenFile& hidden, const std::filesystem::path& chart, int folder, const std::string& name);

// Removes the file, complete or not, and closes it.
void Discard(HiddenFile& hidden, int folder) noexcept;

// Throw EWriteError.
void WriteAll(int file, std::span<const std::uint8_t> bytes);
void FlushData(int file);

// An existing chart's refusal as an overwrite gives it.
void RefuseAllButRegular(const std::filesystem::path& chart, mode_t mode);

// The folder that holds `file`, "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& file);

// Gives `to` the owner and group of the file of status `old`, or the group
// alone where the process may not give a file away; false where the group
// cannot be kept either.
bool CarryOwnerAndGroup(int to, const struct stat& old);

// The bits for a file whose group is no longer the old one's: that group's
// members were among the others, and get no more than the others had.
std::uint32_t WithGroupAsOthers(std::uint32_t bits);

}  // namespace pinchart
