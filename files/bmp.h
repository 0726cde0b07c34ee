// The calculator's display as a Windows bitmap: 1 bit per pixel, the bottom
// row first, each row padded to 4 bytes, a set bit black.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "files/display.h"

namespace files {

// The whole file for a display of that geometry (`display` holds its bytes,
// files/display.h): 4,158 bytes for a TI-92's.
std::vector<uint8_t> bmp_of_display(std::span<const uint8_t> display, const DisplayGeometry& geometry = kTi92Display);

}  // namespace files
