#pragma once
// POSIX access lists as the file system stores them (the raw bytes of the
// system.posix_acl_access attribute), and the permission bits that grant no
// one more than such a list does, for a file that must do without it.

#include <cstdint>
#include <span>

namespace pinchart {

// The owner's bits are the list's owner entry. The group's bits grant only
// what the owning group and every named user had through the mask (a named
// user may belong to the owning group); the others' bits only what the
// others and every named user and group had. Bytes that are not a list give
// the owner's bits of `mode` alone.
std::uint32_t BitsGrantingNoMore(std::span<const std::uint8_t> access_list, std::uint32_t mode);

}  // namespace pinchart
