// A small 5 x 7 font for what the calculator draws on its display: capital
// letters, digits, space, '-' and '.'.
#pragma once

#include <array>
#include <cstdint>

namespace vcalc {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// Seven rows, top first; bit 4 of a row is its leftmost pixel. A character
// the font lacks comes back as a hollow box.
std::array<uint8_t, kGlyphHeight> glyph(char c);

}  // namespace vcalc
