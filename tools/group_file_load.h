// Reads the variables of a group file (.92@) into the virtual TI-92's format,
// for calcwire-vcalc --load, through the one walk of files/groupfile_walk.h.
#pragma once

#include <string>
#include <vector>

#include "vcalc/variable.h"

namespace vcalc_tool {

// The variables of `bytes` in file order. A file the walk does not read
// whole (an entry left out, an end cut short) is refused: false with one
// line in `error`; nothing is read past the bytes.
bool parse_group_file(const std::vector<uint8_t>& bytes, std::vector<vcalc::Variable>& variables, std::string& error);

// The same from the file `path`: only a regular file, opened without waiting.
bool load_group_file(const std::string& path, std::vector<vcalc::Variable>& variables, std::string& error);

}  // namespace vcalc_tool
