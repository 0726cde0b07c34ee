#include "vcalc/idle_backoff.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using std::chrono::microseconds;
using vcalc::idle_pause;

TEST(IdleBackoff, PausesAsLongAsTheCableHasBeenQuiet) {
  struct Case {
    microseconds quiet;
    microseconds pause;
  };
  const Case cases[] = {
      {microseconds{0}, microseconds{0}},
      {microseconds{9'999}, microseconds{0}},
      {microseconds{10'000}, microseconds{100}},
      {microseconds{505'000}, microseconds{550}},
      {microseconds{1'000'000}, microseconds{1'000}},
      {microseconds{3'600'000'000}, microseconds{1'000}},
  };
  for (const Case& c : cases) EXPECT_EQ(idle_pause(c.quiet), c.pause) << c.quiet.count() << " us quiet";
}

TEST(IdleBackoff, NeverShrinksAsTheQuietGrows) {
  microseconds previous{0};
  for (microseconds quiet{0}; quiet <= microseconds{1'100'000}; quiet += microseconds{997}) {
    const microseconds pause = idle_pause(quiet);
    EXPECT_GE(pause, previous) << quiet.count();
    previous = pause;
  }
}

}  // namespace
