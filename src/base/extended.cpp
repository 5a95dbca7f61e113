// Each operation is carried out exactly in 128-bit integers and rounded once
// to a 64-bit significand.

#include "base/extended.h"

#include <bit>
#include <cmath>
#include <limits>
#include <utility>

namespace pinchart {
namespace {

__extension__ using U128 = unsigned __int128;

// Where the dropped bits lie against half a unit of the last place kept.
enum class Rest { kNone, kBelowHalf, kHalf, kAboveHalf };

Rest RestOf(std::uint64_t dropped, bool sticky) {
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    if (dropped == 0 && !sticky) return Rest::kNone;
    if (dropped < kHalf) return Rest::kBelowHalf;
    if (dropped == kHalf && !sticky) return Rest::kHalf;
    return Rest::kAboveHalf;
}

}  // namespace

// The nearest Extended to (magnitude + a sticky bit below it) * 2^exponent.
struct ExtendedMaker {
    static Extended Make(bool negative, U128 magnitude, std::int32_t exponent, bool sticky) {
        Extended e;
        if (magnitude == 0) return e;
        const auto high = static_cast<std::uint64_t>(magnitude >> 64);
        const int lead = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(magnitude));
        magnitude <<= lead;
        std::uint64_t kept = static_cast<std::uint64_t>(magnitude >> 64);
        std::int32_t place = exponent - lead + 64;
        const Rest rest = RestOf(static_cast<std::uint64_t>(magnitude), sticky);
        if (rest == Rest::kAboveHalf || (rest == Rest::kHalf && (kept & 1) != 0)) {
            if (++kept == 0) {
                kept = std::uint64_t{1} << 63;
                ++place;
            }
        }
        e.negative_ = negative;
        e.significand_ = kept;
        e.exponent_ = place;
        return e;
    }
};

Extended::Extended(std::int32_t value) {
    const auto wide = static_cast<std::int64_t>(value);
    const auto magnitude = static_cast<std::uint64_t>(wide < 0 ? -wide : wide);
    *this = ExtendedMaker::Make(value < 0, magnitude, 0, false);
}

Extended::Extended(double value) {
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
    const auto magnitude = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    *this = ExtendedMaker::Make(std::signbit(value), magnitude, exponent - 64, false);
}

Extended operator+(Extended a, Extended b) {
    if (b.significand_ == 0) return a;
    if (a.significand_ == 0) return b;
    if (a.exponent_ < b.exponent_) std::swap(a, b);
    // 62 guard bits below each significand; what shifts out of b's is kept as a sticky bit.
    const U128 big = U128{a.significand_} << 62;
    const std::int32_t shift = a.exponent_ - b.exponent_;
    U128 small = 0;
    bool sticky = false;
    if (shift < 126) {
        const U128 full = U128{b.significand_} << 62;
        small = full >> shift;
        sticky = (small << shift) != full;
    } else {
        sticky = true;
    }
    // A sticky bit jammed into the lowest place rounds a difference right, far below the kept bits.
    if (sticky) small |= 1;
    const std::int32_t exponent = a.exponent_ - 62;
    if (a.negative_ == b.negative_) return ExtendedMaker::Make(a.negative_, big + small, exponent, false);
    if (big >= small) return ExtendedMaker::Make(a.negative_, big - small, exponent, false);
    return ExtendedMaker::Make(b.negative_, small - big, exponent, false);
}

Extended operator-(Extended a, Extended b) { return a + -b; }

Extended operator*(Extended a, Extended b) {
    const bool negative = a.negative_ != b.negative_;
    return ExtendedMaker::Make(negative, U128{a.significand_} * b.significand_, a.exponent_ + b.exponent_, false);
}

Extended operator/(Extended a, Extended b) {
    const bool negative = a.negative_ != b.negative_;
    if (a.significand_ == 0) return Extended{};
    // The quotient's 64 or 65 bits; the remainder against the divisor decides the rest.
    const U128 dividend = U128{a.significand_} << 64;
    const U128 quotient = dividend / b.significand_;
    const U128 remainder = dividend % b.significand_;
    // Twice the remainder against the divisor is the first dropped bit: fold it in as one more bit.
    const U128 twice = remainder << 1;
    const U128 with_bit = (quotient << 1) | (twice >= b.significand_ ? 1 : 0);
    const bool sticky = twice != 0 && twice != b.significand_;
    return ExtendedMaker::Make(negative, with_bit, a.exponent_ - b.exponent_ - 65, sticky);
}

Extended Sqrt(Extended a) {
    if (a.significand_ == 0) return a;
    // sqrt(m * 2^e) = sqrt(m * 2^k) * 2^((e - k) / 2), with e - k even; the
    // root is taken bit by bit, two more bits past the input, then the
    // remainder says whether anything lies below.
    const int k = (a.exponent_ % 2 == 0) ? 64 : 63;
    const U128 input = U128{a.significand_} << k;
    U128 root = 0, rest = 0;
    for (int step = 0; step < 66; ++step) {
        const int at = 126 - 2 * step;
        const U128 pair = at >= 0 ? (input >> at) & 3 : 0;
        rest = (rest << 2) | pair;
        const U128 trial = (root << 2) | 1;
        root <<= 1;
        if (trial <= rest) {
            rest -= trial;
            root |= 1;
        }
    }
    return ExtendedMaker::Make(false, root, (a.exponent_ - k) / 2 - 2, rest != 0);
}

std::int32_t Round(Extended value) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::uint64_t m = value.Significand();
    const std::int32_t e = value.Exponent();
    const bool negative = value.Negative();
    if (m == 0 || e <= -65) return 0;
    if (e >= 0) return negative ? kMin : kMax;
    const int shift = -e;  // 1 to 64
    std::uint64_t whole = shift == 64 ? 0 : m >> shift;
    const std::uint64_t dropped = shift == 64 ? m : m << (64 - shift);
    const Rest rest = RestOf(dropped, false);
    if (rest == Rest::kAboveHalf || (rest == Rest::kHalf && (whole & 1) != 0)) ++whole;
    if (negative) return whole >= std::uint64_t{1} << 31 ? kMin : -static_cast<std::int32_t>(whole);
    return whole > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int32_t>(whole);
}

}  // namespace pinchart
