#include "chart/wire_table.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace pinchart {
namespace {

TEST(WireTable, RowsStandInStrictlyAscendingPinOrderOnSmallPins) {
    for (std::size_t i = 0; i < Wires.size(); ++i) {
        SCOPED_TRACE(i);
        const std::int32_t pin = Wires[i].Pin;
        EXPECT_GE(pin, 4);
        EXPECT_LE(pin, 73);
        EXPECT_TRUE(pin != 1 && pin != 2 && pin != 27 && pin != 28);
        if (i > 0) {
            EXPECT_GT(pin, Wires[i - 1].Pin);
        }
        EXPECT_EQ(Wires[i].Size, 1.0);
    }
    EXPECT_EQ(Wires.front().Name, "UP");
    EXPECT_EQ(Wires.back().Pin, 73);
}

TEST(WireTable, MpiRowsAreAllButFour) {
    std::vector<std::size_t> mpi_rows;
    for (std::size_t i = 0; i < Wires.size(); ++i) {
        if (Wires[i].MPI) mpi_rows.push_back(i);
    }
    EXPECT_EQ(mpi_rows, (std::vector<std::size_t>{0, 1, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 15, 16}));
}

// First letter the main colour, second the tracer, one letter when they are
// equal, and each letter the same colour across the whole table.
TEST(WireTable, NamesSpellTheirColoursInOneCode) {
    const std::map<char, TColor> code = {
        {'B', clBlack},  {'G', clGreen},  {'K', 0xAAAAFF}, {'N', 0x444488},
        {'O', 0x0066FF}, {'P', clPurple}, {'R', clRed},    {'S', clGray},
        {'U', clBlue},   {'W', clWhite},  {'Y', clYellow},
    };
    for (const TWire& wire : Wires) {
        SCOPED_TRACE(wire.Pin);
        ASSERT_TRUE(wire.Name.size() == 1 || wire.Name.size() == 2);
        EXPECT_EQ(code.at(wire.Name[0]), wire.Color);
        EXPECT_EQ(code.at(wire.Name.back()), wire.Tracer);
        EXPECT_EQ(wire.Name.size() == 1, wire.Color == wire.Tracer);
    }
}

}  // namespace
}  // namespace pinchart
