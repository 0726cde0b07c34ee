// --dump-format ti: the virtual calculator's memory as the maker's files of
// its model, one per variable with its attribute (archived, locked), named as
// every variable's file is (files/file_names.h): NAME.92p (NAME.89p on a
// TI-89, ...) for the folder main, FOLDER.NAME.92p for another, the model's
// group file for a type without a file of its own.
#pragma once

#include <string>

#include "files/model.h"
#include "vcalc/memory.h"

namespace vcalc_tool {

// Creates `dir` if needed. A variable these files cannot hold (a name over
// eight characters) is left out with a line on stderr. False with one line
// in `error` when a file cannot be written.
bool dump_memory_ti(const vcalc::Memory& memory, const std::string& dir, std::string& error,
                    files::Model model = files::Model::ti92);

}  // namespace vcalc_tool
