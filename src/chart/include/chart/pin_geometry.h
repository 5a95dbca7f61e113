#pragma once
// Where each of the connector's 80 pins lies in the base picture and how large
// it is drawn. Pin numbers outside 1 to 80 lie at (0, 0) with the small size.

#include <cstdint>

namespace pinchart {

inline constexpr std::int32_t kPinCount = 80;
// The picture the pins are laid out on; the pins keep their places on any other size.
inline constexpr std::int32_t kLayoutWidth = 1700;
inline constexpr std::int32_t kLayoutHeight = 520;

std::int32_t PinX(std::int32_t pin);
std::int32_t PinY(std::int32_t pin);
// A size measure, not a diameter: each drawing step divides it by its own constant.
std::int32_t PinSize(std::int32_t pin);

}  // namespace pinchart
