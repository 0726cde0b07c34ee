// The calculator's display as a Windows bitmap: 240 x 128, 1 bit per pixel,
// bottom row first, a set bit black.
#pragma once

#include <cstdint>
#include <cstdio>

inline constexpr int kDisplayBytes = 3840;  // 128 rows of 30 bytes, bit 7 leftmost
inline constexpr long kBmpFileSize = 4158;

// Writes the whole file; false when a write failed.
bool write_bmp(std::FILE* file, const unsigned char* image);
