// Direct access to the cells of the 80 x 25 text screen at segment 0xB800,
// one byte at a time, in 1-based screen coordinates. Nothing is clipped: a
// cell beyond column 80 is the next row's first one, as on the PC.
#pragma once

#include <cstdint>

#include "platform/hardware.h"

namespace cells {

constexpr uint16_t kTextSegment = 0xB800;
constexpr int kColumns = 80;
constexpr int kRows = 25;

inline uint16_t CharOffset(int x, int y) { return static_cast<uint16_t>((y - 1) * 160 + (x - 1) * 2); }
inline uint16_t AttrOffset(int x, int y) { return static_cast<uint16_t>(CharOffset(x, y) + 1); }

inline uint8_t GetChar(int x, int y) { return peekb(kTextSegment, CharOffset(x, y)); }
inline uint8_t GetAttr(int x, int y) { return peekb(kTextSegment, AttrOffset(x, y)); }
inline void PutChar(int x, int y, char c) { pokeb(kTextSegment, CharOffset(x, y), static_cast<uint8_t>(c)); }
inline void PutAttr(int x, int y, uint8_t attribute) { pokeb(kTextSegment, AttrOffset(x, y), attribute); }
inline void PutCell(int x, int y, char c, uint8_t attribute) {
  PutChar(x, y, c);
  PutAttr(x, y, attribute);
}

}  // namespace cells
