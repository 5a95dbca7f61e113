#pragma once
// What reading a picture raises, as the one line "Class: message" that the
// driver would print, or "no failure", so that a test compares one string.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "base/errors.h"
#include "bmp/bmp_reader.h"
#include "canvas/bmp_file.h"

namespace pinchart::test {

template <class Call>
std::string FailureText(Call&& call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.ClassName() + ": " + e.Message();
    }
    return "no failure";
}

inline std::string FailureOf(std::span<const std::uint8_t> bytes) {
    return FailureText([&] { ReadBmp(bytes); });
}

inline std::string FileFailureOf(const std::filesystem::path& file) {
    return FailureText([&] { ReadBmpFile(file); });
}

}  // namespace pinchart::test
