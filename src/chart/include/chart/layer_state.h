#pragma once
// The counter and label text that the pin layer and the wire layer share for
// the whole run. Each layer sets both before it uses them.

#include <cstdint>
#include <string>

namespace pinchart {

extern std::int32_t LayerCounter;
extern std::string LabelText;

}  // namespace pinchart
