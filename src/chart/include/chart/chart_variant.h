#pragma once
// The two charts of a run, in the order they are made: the VVC chart with
// every wire, then the MPI chart with the wires that engine uses.

#include <cstdint>

namespace pinchart {

enum class ChartVariant : std::uint8_t {
    VVC = 0,  // every wire
    MPI = 1,  // only the wires marked for the MPI engine
};

}  // namespace pinchart
