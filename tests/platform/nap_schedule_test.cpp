// The naps of a wait that finds the port's lines unchanged.
#include "platform/nap_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using platform::nap_after_silence_ns;

constexpr int64_t kUs = 1'000;
constexpr int64_t kMs = 1'000'000;
constexpr int64_t kS = 1'000'000'000;

TEST(NapSchedule, NapsLongerTheLongerTheLinesHaveBeenQuiet) {
  struct Case {
    int64_t quiet_ns;
    int64_t nap_ns;
  };
  const Case cases[] = {
      {0, 0},
      {10 * kMs - 1, 0},          // a byte in flight is never slowed down
      {10 * kMs, 100 * kUs},
      {505 * kMs, 550 * kUs},
      {1 * kS, 1 * kMs},
      {2 * kS, 3 * kMs},
      {3 * kS, 5 * kMs},
      {3600 * kS, 5 * kMs},       // an hour's wait: still answered within 5 ms
      {INT64_MAX, 5 * kMs},
  };
  for (const Case& c : cases) EXPECT_EQ(nap_after_silence_ns(c.quiet_ns), c.nap_ns) << c.quiet_ns << " ns quiet";
}

TEST(NapSchedule, NeverShrinksAndNeverPassesTheLongest) {
  int64_t previous = 0;
  for (int64_t quiet = 0; quiet <= 4 * kS; quiet += 997 * kUs) {
    const int64_t nap = nap_after_silence_ns(quiet);
    EXPECT_GE(nap, previous) << quiet;
    EXPECT_LE(nap, platform::kLongestNapNs) << quiet;
    previous = nap;
  }
}

}  // namespace
