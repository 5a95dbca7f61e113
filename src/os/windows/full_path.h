#pragma once
// A path made full as Windows makes it: the working folder's drive and folder
// joined, "." and ".." resolved, no link followed.

#include <filesystem>
#include <string>

namespace pinchart {

// Empty where the system cannot make one; GetLastError then says why.
std::wstring FullPath(const std::filesystem::path& file);

}  // namespace pinchart
