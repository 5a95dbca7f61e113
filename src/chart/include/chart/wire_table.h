#pragma once
// The wires the charts show: the pin each lands on, its marker size, its main
// and tracer colours, its colour code, and whether the MPI chart carries it.

#include <array>
#include <cstdint>
#include <string_view>

#include "base/color.h"

namespace pinchart {

struct TWire {
    std::int32_t Pin;
    double Size;  // scales the marker's two coloured discs
    TColor Color;
    TColor Tracer;
    std::string_view Name;  // first letter Color, second Tracer; one letter when equal
    bool MPI;
};

// Rows in ascending pin order, so a later marker lies over an earlier one.
inline constexpr std::array<TWire, 18> Wires{{
    {4, 1.0, clBlue, clPurple, "UP", true},
    {14, 1.0, clYellow, clRed, "YR", true},
    {16, 1.0, clBlack, clGray, "BS", false},
    {19, 1.0, 0x444488, 0xAAAAFF, "NK", true},
    {25, 1.0, clYellow, clBlue, "YU", true},
    {26, 1.0, clWhite, clBlack, "WB", true},
    {30, 1.0, clWhite, clBlue, "WU", true},
    {40, 1.0, clYellow, 0x444488, "YN", true},
    {42, 1.0, clYellow, clBlack, "YB", false},
    {51, 1.0, clYellow, clGreen, "YG", true},
    {52, 1.0, clWhite, 0x0066FF, "WO", true},
    {58, 1.0, clWhite, clYellow, "WY", true},
    {59, 1.0, clBlack, clBlack, "B", true},
    {61, 1.0, clWhite, clWhite, "W", true},
    {66, 1.0, clBlack, clBlack, "B", false},
    {68, 1.0, clBlack, clPurple, "BP", true},
    {72, 1.0, clBlue, clGray, "US", true},
    {73, 1.0, clBlack, clBlack, "B", false},
}};

}  // namespace pinchart
