// The calculator's display as a 1-bit PNG file.
#pragma once

#include <cstdio>

// Writes the 240 x 128 display, `image` as link/bmp.h holds it (rows top
// first, bit 7 leftmost, a set bit black); false when a write failed.
bool write_png(std::FILE* file, const unsigned char* image);
