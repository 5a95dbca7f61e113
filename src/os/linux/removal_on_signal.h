#pragma once
// The Linux replacement's named temporary file, removed by the handler of a
// signal that ends the process.

#include <string>

namespace pinchart {

// From now until DisarmRemoval, a signal that ends the process first removes
// `name` in the folder `folder`. Call with the signals held. A signal the
// process ignores stays ignored.
void ArmRemoval(int folder, const std::string& name);
void DisarmRemoval();

}  // namespace pinchart
