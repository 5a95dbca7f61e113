#pragma once
// The calls of a replacement that every POSIX system shares: a hidden file
// beside the chart, written, flushed and renamed over the old name.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "linux/unique_fd.h"

namespace pinchart {

// `.<name>.<24 random hex digits>.tmp`, a name no earlier run could have chosen.
std::string HiddenNameFor(const std::string& name);

// Creates `hidden` in `folder`, never opening a file that is there already.
UniqueFd CreateNamed(const std::filesystem::path& chart, int folder, const std::string& hidden, mode_t mode);

// Throw EWriteError.
void WriteAll(int file, std::span<const std::uint8_t> bytes);
void FlushData(int file);

// Renames `hidden` over `name` in `folder`, unless a folder or other file
// that is not a regular one has come to `name`: that stays, and the failure
// gives the reason an overwrite would.
void RenameOver(const std::filesystem::path& chart, int folder, const std::string& hidden, const std::string& name);

// An existing chart's refusal as an overwrite gives it.
void RefuseAllButRegular(const std::filesystem::path& chart, mode_t mode);

}  // namespace pinchart
