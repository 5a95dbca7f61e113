/*
 * Defines the layers' shared counter and label, initially zero and empty.
 */
#include "chart/layer_state.h"

namespace pinchart {

std::int32_t LayerCounter = 0;
std::string LabelText;

}  // namespace pinchart
