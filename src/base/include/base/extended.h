#pragma once
// The number type that the chart geometry is worked out in: binary floating
// point with a 64-bit significand, rounded to nearest, ties to even, after
// every operation, as the x87 extended format rounds. Done in integers, so
// that every system rounds each step alike, whatever its own long double.

#include <cstdint>

namespace pinchart {

class Extended {
public:
    constexpr Extended() = default;
    Extended(std::int32_t value);  // exact; implicit, so that integers mix in as they would with long double
    explicit Extended(double value);  // exact; a finite value

    friend Extended operator+(Extended a, Extended b);
    friend Extended operator-(Extended a, Extended b);
    friend Extended operator*(Extended a, Extended b);
    friend Extended operator/(Extended a, Extended b);  // b not zero
    friend Extended operator-(Extended a) { a.negative_ = !a.negative_; return a; }
    friend Extended Sqrt(Extended a);  // a not negative
    // The nearest integer, halves to the even one; saturated to int32's range.
    friend std::int32_t Round(Extended value);

    // The value is Significand() * 2^Exponent(), negated when Negative().
    bool Negative() const { return negative_; }
    std::uint64_t Significand() const { return significand_; }
    std::int32_t Exponent() const { return exponent_; }

private:
    friend struct ExtendedMaker;
    // The value is significand_ * 2^exponent_, with the significand's top bit
    // set, or zero with a zero significand.
    bool negative_ = false;
    std::uint64_t significand_ = 0;
    std::int32_t exponent_ = 0;
};

std::int32_t Round(Extended value);
Extended Sqrt(Extended a);

}  // namespace pinchart
