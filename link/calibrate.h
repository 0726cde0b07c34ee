// The one-time calibration of the pause the wire makes after each bit.
#pragma once

#include <cstdint>

// Counts the pause loop's passes over one whole BIOS tick and sets
// `totaltime` to the passes that take 10 microseconds.
void calibrate_delay();

// Passes in one tick period -> passes in 10 microseconds, truncated.
uint32_t passes_per_ten_microseconds(uint32_t passes_per_tick);
