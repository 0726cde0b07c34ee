// The credits screen shown at start-up, with its banner in running colours.
#pragma once

#include <cstdint>

// Writes `s` at (x, y) of the text window, character i in colour
// colors[4 - (i + o) mod 5] with the sum wrapping at 32 bits.
void colorprintf(const char* s, uint32_t o, int x, int y);

// Shows the credits until a key is pressed; the key is discarded.
void show_credits();
