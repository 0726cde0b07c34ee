// Time for the virtual PC: a monotonic clock, the BIOS tick count and sleeps.
#pragma once

#include <cstdint>

namespace platform::clock {

// Nanoseconds on the monotonic clock.
int64_t now_ns();
void sleep_ns(int64_t ns);

// The BIOS timer tick count: 18.2 ticks a second, 32 bits, starting from the
// ticks since local midnight when the machine was built.
uint32_t ticks();
void set_ticks(uint32_t ticks);

// The tick count as a program reads it from the BIOS data area. A program
// that reads an unchanged count over and over in a tight loop is waiting for
// the next tick: it is put to sleep until then instead of spinning.
uint32_t ticks_for_program();

}  // namespace platform::clock
