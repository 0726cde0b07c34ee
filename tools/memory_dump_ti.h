// --dump-format ti: the virtual TI-92's memory as the maker's files, one per
// variable, NAME.92p (...), in the variable's folder (main for a name
// without one).
#pragma once

#include <string>

#include "vcalc/memory.h"

namespace vcalc_tool {

// Creates `dir` if needed. A variable these files cannot hold (a name over
// eight characters, a type without a file of its own, a second variable of
// the same file name) is left out with a line on stderr. False with one line
// in `error` when a file cannot be written.
bool dump_memory_ti(const vcalc::Memory& memory, const std::string& dir, std::string& error);

}  // namespace vcalc_tool
