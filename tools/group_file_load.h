// Reads the variables of a group file (.92@) into the virtual TI-92's format,
// for calcwire-vcalc --load. A group file stores each variable as the data
// packet carried it from its fifth byte on, plus one spare byte; the size
// word's high byte is rebuilt from the variable's length.
#pragma once

#include <string>
#include <vector>

#include "vcalc/variable.h"

namespace vcalc_tool {

// The variables of `bytes` in file order. On a damaged file returns false with
// one line in `error`; nothing is read past the bytes.
bool parse_group_file(const std::vector<uint8_t>& bytes, std::vector<vcalc::Variable>& variables, std::string& error);

bool load_group_file(const std::string& path, std::vector<vcalc::Variable>& variables, std::string& error);

}  // namespace vcalc_tool
