// The calculator's display as the link brings it: rows from top to bottom,
// each row's bytes from left to right, bit 7 the leftmost of a byte's eight
// pixels, a set bit a dark pixel. Its size is the model's.
#pragma once

#include <cstddef>
#include <cstdint>

namespace files {

struct DisplayGeometry {
  uint16_t width;   // pixels, a multiple of 8
  uint16_t height;  // rows

  constexpr std::size_t row_bytes() const { return width / 8; }
  constexpr std::size_t bytes() const { return row_bytes() * height; }
};

inline constexpr DisplayGeometry kTi92Display{240, 128};  // 3,840 bytes

}  // namespace files
