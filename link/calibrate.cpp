#include "link/calibrate.h"

#include "link/wire.h"
#include "platform/hardware.h"

namespace {

// The count runs the pause loop itself in runs of this many passes and reads
// the tick word between runs, so the reads cost next to nothing of the count.
constexpr uint32_t kPassesPerRun = 8192;

// Ticks since `since`, modulo the 16-bit tick word, so the waits end properly
// when the word wraps from 65535 to 0.
uint16_t ticks_since(int32_t since) { return uint16_t(peek(0x0040, 0x006C) - uint16_t(since)); }

}  // namespace

uint32_t passes_per_ten_microseconds(uint32_t passes_per_tick) {
  return uint32_t(double(passes_per_tick) * 18.2 / 100000.0f);
}

void calibrate_delay() {
  int32_t inittime = peek(0x0040, 0x006C);
  // Skip the partial tick running now and the whole tick after it, running
  // the loop all the while: a processor that was idle (waiting for the key
  // that ends the credits) takes a while to reach its full speed, and a count
  // taken at a lower speed would make every later pause too short.
  while (ticks_since(inittime) < 2) {
    pause_passes(kPassesPerRun);
  }
  uint32_t count = 0;
  while (ticks_since(inittime) < 3) {
    pause_passes(kPassesPerRun);
    count += kPassesPerRun;
  }
  totaltime = passes_per_ten_microseconds(count);
}
