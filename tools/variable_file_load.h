// --load: a group file (.92@), a TI-92 group file (.92g) or a single-variable
// file (.92p, ...), told apart by their content.
#pragma once

#include <string>
#include <vector>

#include "files/model.h"
#include "vcalc/variable.h"

namespace vcalc_tool {

// Adds the file's variables, named as they travel ("name" for the folder
// main, "folder\name" for another). A maker's file's entries that are
// damaged are left out with a line each on stderr. False with one line in
// `error` when the file cannot be read or is neither kind.
// A maker's file of another model than `model` is refused in one line; the
// family's attributes (archived, locked) are kept.
bool load_variable_file(const std::string& path, std::vector<vcalc::Variable>& variables, std::string& error,
                        files::Model model = files::Model::ti92);

}  // namespace vcalc_tool
