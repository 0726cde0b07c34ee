// Reading and preparing the text cells in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/hardware.h"

namespace test_cells {

inline uint16_t Offset(int x, int y) { return static_cast<uint16_t>((y - 1) * 160 + (x - 1) * 2); }
inline uint8_t CharAt(int x, int y) { return peekb(0xB800, Offset(x, y)); }
inline uint8_t AttrAt(int x, int y) { return peekb(0xB800, static_cast<uint16_t>(Offset(x, y) + 1)); }

inline void Put(int x, int y, uint8_t c, uint8_t attribute) {
  pokeb(0xB800, Offset(x, y), c);
  pokeb(0xB800, static_cast<uint16_t>(Offset(x, y) + 1), attribute);
}

inline std::vector<uint8_t> Snapshot() {
  const uint8_t* cells = platform::text_cells();
  return std::vector<uint8_t>(cells, cells + 4000);
}

// Every cell different from its neighbours, and no attribute 0x08, so that a
// shadow or a misplaced restore shows. `seed` gives a second, different pattern.
inline void FillPattern(int seed = 0) {
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      int i = (y - 1) * 80 + (x - 1) + seed * 977;
      Put(x, y, static_cast<uint8_t>(0x21 + i % 90), static_cast<uint8_t>(0x10 + (i * 7) % 0xE0));
    }
  }
}

// The characters of columns x1 to x2 of row y.
inline std::string RowText(int y, int x1, int x2) {
  std::string text;
  for (int x = x1; x <= x2; ++x) text += static_cast<char>(CharAt(x, y));
  return text;
}

// A test name part for a number: 7 -> "7", -1 -> "Minus1".
inline std::string NumberName(long n) { return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n); }

}  // namespace test_cells
