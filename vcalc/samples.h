// The variables a fresh virtual TI-92 holds: one of each kind a user would
// have, made here in the calculator's format, one of them a program of
// several kilobytes, and one in a second folder.
#pragma once

#include <vector>

#include "vcalc/memory.h"
#include "vcalc/variable.h"

namespace vcalc {

std::vector<Variable> sample_variables();

// An empty memory of the standard size holding the samples.
Memory sample_memory();

}  // namespace vcalc
