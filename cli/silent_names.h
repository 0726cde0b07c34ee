// The calculator's names as the command line shows and stores them. Names
// come off the wire: any byte may be in them, so they are escaped before
// they reach a terminal, a JSON text or a file name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/silent.h"

namespace cli {

// "program", "string", ...; "type XX" (hex) for a type with no name.
std::string type_name(uint8_t type);

// The name for a terminal line: code page 437 to UTF-8, a control byte as "\xNN".
std::string shown_name(std::string_view cp437);

// A JSON string with its quotes: code page 437 to UTF-8, '"', '\' and
// control bytes escaped (\u00XX).
std::string json_string(std::string_view cp437);

// The file a fetch into a directory writes for the variable: its name and
// the extension of its type (".92g" for a type without a file of its own),
// the folder in front ("folder.name.92p") unless it is the current folder.
// Never a path: '/', '%', control bytes and DEL are written as "%XX", code
// page 437 as UTF-8, a leading '.' as "%2E" (no hidden file), and the
// extension keeps it from being "." or "..".
std::string file_name_for(const SilentVariable& variable);

}  // namespace cli
