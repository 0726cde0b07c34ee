#include "vcalc/idle_backoff.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using std::chrono::microseconds;
using vcalc::idle_pause;
using vcalc::yields_before_next_look;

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

// A byte in flight: the other end answers within microseconds, and a core
// given away on a busy machine comes back milliseconds later. Only a wait
// that has lasted a while gives the core away, until the naps take over.
TEST(IdleBackoff, KeepsTheCoreWhileABitIsInFlight) {
  for (microseconds quiet : {microseconds{0}, microseconds{1}, microseconds{50}, microseconds{150}}) {
    EXPECT_FALSE(yields_before_next_look(quiet)) << quiet.count() << " us quiet";
  }
  for (microseconds quiet : {microseconds{1'000}, microseconds{9'999}}) {
    EXPECT_TRUE(yields_before_next_look(quiet)) << quiet.count() << " us quiet";
    EXPECT_EQ(idle_pause(quiet), microseconds{0}) << "no nap yet";
  }
}

}  // namespace
