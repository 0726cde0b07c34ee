// --dump-format ti: the virtual TI-92's memory as the maker's files, one per
// variable, named as every variable's file is (files/file_names.h):
// NAME.92p (...) for the folder main, FOLDER.NAME.92p for another, .92g for
// a type without a file of its own.
#pragma once

#include <string>

#include "vcalc/memory.h"

namespace vcalc_tool {

// Creates `dir` if needed. A variable these files cannot hold (a name over
// eight characters) is left out with a line on stderr. False with one line
// in `error` when a file cannot be written.
bool dump_memory_ti(const vcalc::Memory& memory, const std::string& dir, std::string& error);

}  // namespace vcalc_tool
