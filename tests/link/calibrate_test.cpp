// The delay calibration: its arithmetic, and its waits across a wrap of the
// 16-bit tick word.
#include <gtest/gtest.h>

#include "link/calibrate.h"
#include "link/wire.h"
#include "platform/control.h"
#include "platform/hardware.h"

namespace {

TEST(Calibration, PassesPerTickBecomePassesPerTenMicrosecondsTruncated) {
  struct Case {
    uint32_t per_tick, per_ten_us;
  } cases[] = {
      {0, 0},
      {5494, 0},   // 99990.8: just below one
      {5495, 1},   // 100009: just reaches one
      {10989, 1},  // 199999.8: just below two, still one
      {10990, 2},
      {54945054, 9999},
      {4294967295u, 781684},
  };
  for (const Case& c : cases) EXPECT_EQ(passes_per_ten_microseconds(c.per_tick), c.per_ten_us) << c.per_tick;
}

// Starts the calibration with the tick word a little before it wraps and
// checks that the waits end after three ticks, with a count.
TEST(Calibration, EndsAcrossAWrapOfTheTickWord) {
  for (uint32_t start : {0x0000FFFDu, 0x0000FFFEu, 0x0001FFFFu}) {
    platform::set_tick_count(start);
    uint16_t before = peek(0x40, 0x6C);
    totaltime = 0;
    calibrate_delay();
    uint16_t elapsed = uint16_t(peek(0x40, 0x6C) - before);
    EXPECT_GE(elapsed, 3) << start;
    EXPECT_LT(elapsed, 200) << start;
    EXPECT_GT(totaltime, 0u) << start;
  }
}

}  // namespace
