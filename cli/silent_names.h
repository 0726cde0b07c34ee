// The calculator's names as the command line shows and stores them. Names
// come off the wire: any byte may be in them, so they are escaped before
// they reach a terminal or a JSON text.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// The name for a terminal line: code page 437 to UTF-8, a control byte as "\xNN".
std::string shown_name(std::string_view cp437);

// A JSON string with its quotes: code page 437 to UTF-8, '"', '\' and
// control bytes escaped (\u00XX).
std::string json_string(std::string_view cp437);

}  // namespace cli
