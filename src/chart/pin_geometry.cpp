#include "chart/pin_geometry.h"

namespace pinchart {

namespace {

// One run of pins along a row: x grows by the pitch from the first pin on.
struct PinRun {
    std::int32_t first_pin;
    std::int32_t last_pin;
    std::int32_t first_x;
    std::int32_t pitch;
    std::int32_t y;
};

// The upper row holds pins 1-26 and 53-66, the lower row 27-52 and 67-80;
// in the middle and right blocks two runs interleave 25 px apart.
constexpr PinRun kRuns[] = {
    {1, 2, 227, 74, 217},    {3, 14, 405, 50, 203},   {15, 26, 430, 50, 203},
    {27, 28, 264, 74, 288},  {29, 40, 405, 50, 292},  {41, 52, 430, 50, 292},
    {53, 59, 1160, 50, 203}, {60, 66, 1185, 50, 203}, {67, 73, 1160, 50, 292},
    {74, 80, 1185, 50, 292},
};

const PinRun* RunOf(std::int32_t pin) {
    for (const PinRun& run : kRuns) {
        if (pin >= run.first_pin && pin <= run.last_pin) return &run;
    }
    return nullptr;
}

}  // namespace

std::int32_t PinX(std::int32_t pin) {
    const PinRun* run = RunOf(pin);
    return run ? run->first_x + (pin - run->first_pin) * run->pitch : 0;
}

std::int32_t PinY(std::int32_t pin) {
    const PinRun* run = RunOf(pin);
    return run ? run->y : 0;
}

std::int32_t PinSize(std::int32_t pin) {
    const bool large = pin == 1 || pin == 2 || pin == 27 || pin == 28;
    return large ? 75 : 45;
}

}  // namespace pinchart
