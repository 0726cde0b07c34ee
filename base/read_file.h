// A whole file in memory, refused beyond a size the caller names so that a
// stray device or a huge file cannot fill the memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "base/result.h"

namespace base {

inline constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// The file's bytes. kSystem with the system's reason (strerror) when it cannot
// be opened or read; kTooLarge when it holds more than `most` bytes.
Result<std::vector<uint8_t>> read_file(const std::string& path, std::size_t most = kNoLimit);

// The rest of an open stream, from where it stands to its end, on the same terms.
Result<std::vector<uint8_t>> read_rest(std::FILE* in, std::size_t most = kNoLimit);

}  // namespace base
