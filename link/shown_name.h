// Variable names as the status windows show them.
#pragma once

#include <cstddef>

// Prints the `length` bytes of a name at the console position as they are,
// except that a control byte (below 0x20) shows as a dot: a damaged name must
// not move the position ("\r", "\n") or leave a gap (0) in its line.
void cprint_name(const char* name, std::size_t length);
