// The calculator's display as a 1-bit greyscale PNG, a set bit black.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "files/display.h"

namespace files {

// The whole file for a display of that geometry (`display` holds its bytes,
// files/display.h); empty only when libpng ran out of memory.
std::vector<uint8_t> png_of_display(std::span<const uint8_t> display, const DisplayGeometry& geometry = kTi92Display);

}  // namespace files
