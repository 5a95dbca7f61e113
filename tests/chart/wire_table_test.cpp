#include "chart/wire_table.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string_view>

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

// The table as the charts show it, row by row: the pin, the marker size, the
// main and tracer colours, the colour code and whether the MPI chart has it.
TEST(WireTable, HoldsTheEighteenWiresOfTheCharts) {
    struct Row {
        std::int32_t pin;
        double size;
        TColor color, tracer;
        std::string_view name;
        bool mpi;
    };
    constexpr Row kRows[] = {
        {4, 1.0, clBlue, clPurple, "UP", true},        {14, 1.0, clYellow, clRed, "YR", true},
        {16, 1.0, clBlack, clGray, "BS", false},       {19, 1.0, 0x444488, 0xAAAAFF, "NK", true},
        {25, 1.0, clYellow, clBlue, "YU", true},       {26, 1.0, clWhite, clBlack, "WB", true},
        {30, 1.0, clWhite, clBlue, "WU", true},        {40, 1.0, clYellow, 0x444488, "YN", true},
        {42, 1.0, clYellow, clBlack, "YB", false},     {51, 1.0, clYellow, clGreen, "YG", true},
        {52, 1.0, clWhite, 0x0066FF, "WO", true},      {58, 1.0, clWhite, clYellow, "WY", true},
        {59, 1.0, clBlack, clBlack, "B", true},        {61, 1.0, clWhite, clWhite, "W", true},
        {66, 1.0, clBlack, clBlack, "B", false},       {68, 1.0, clBlack, clPurple, "BP", true},
        {72, 1.0, clBlue, clGray, "US", true},         {73, 1.0, clBlack, clBlack, "B", false},
    };
    ASSERT_EQ(Wires.size(), std::size(kRows));
    for (std::size_t i = 0; i < Wires.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i << ", pin " << kRows[i].pin);
        EXPECT_EQ(Wires[i].Pin, kRows[i].pin);
        EXPECT_EQ(Wires[i].Size, kRows[i].size);
        EXPECT_EQ(Wires[i].Color, kRows[i].color);
        EXPECT_EQ(Wires[i].Tracer, kRows[i].tracer);
        EXPECT_EQ(Wires[i].Name, kRows[i].name);
        EXPECT_EQ(Wires[i].MPI, kRows[i].mpi);
    }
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
