// What every format and the link agree on about a variable and a file.
#pragma once

#include <cstddef>

namespace files {

// The description of a group file, the receive form's field: 42 bytes.
inline constexpr std::size_t kDescriptionMax = 42;
// The folder a name without one stands for: the calculator's current folder
// at its start, and the default folder of the maker's files.
inline constexpr const char* kDefaultFolder = "main";
// The longest variable, size word included: its data packet (L + 4) and a
// PC's buffer for it (L + 20) stay within 16 bits.
inline constexpr std::size_t kMaxVariableBytes = 0xFFFF - 20;

}  // namespace files
