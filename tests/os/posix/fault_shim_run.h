#pragma once
// The options of a whole run with the test-only fault shim (fault_shim.cpp)
// preloaded, which the shim's variables steer.

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"

namespace pinchart::test {

using ShimVariables = std::vector<std::pair<std::string, std::string>>;

// The shim with `variables` set; on a file system without unnamed files
// (as the shim makes them fail) unless `unnamed_files`.
inline RunOptions FaultShimOptions(const ShimVariables& variables, bool unnamed_files = true) {
    RunOptions options;
    // A sanitizer runtime wants to be first in the library list; the shim is.
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.environment = {
        {"LD_PRELOAD", PINCHART_FAULT_SHIM},
        {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"},
    };
    options.environment.insert(options.environment.end(), variables.begin(), variables.end());
    if (!unnamed_files) options.environment.emplace_back("PINCHART_NO_TMPFILE", "1");
    return options;
}

}  // namespace pinchart::test
