#include "platform/clock.h"

#include <ctime>

namespace platform::clock {
namespace {

// 18.2 ticks a second, kept as an exact ratio so that a tick lasts 1/18.2 s.
constexpr int64_t kTicksPerTenSeconds = 182;
constexpr int64_t kTenSecondsNs = 10'000'000'000;

int64_t ticks_since_local_midnight() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return seconds * kTicksPerTenSeconds / 10;
}

struct TickClock {
  int64_t origin_ns = now_ns();
  int64_t origin_ticks = ticks_since_local_midnight();

  int64_t elapsed_ticks(int64_t at_ns) const { return (at_ns - origin_ns) * kTicksPerTenSeconds / kTenSecondsNs; }
  int64_t ns_of_tick(int64_t tick_index) const {
    // First nanosecond at which elapsed_ticks() reaches tick_index.
    return origin_ns + (tick_index * kTenSecondsNs + kTicksPerTenSeconds - 1) / kTicksPerTenSeconds;
  }
};

TickClock& tick_clock() {
  static TickClock clock;
  return clock;
}

// Detects a tight poll of an unchanged count: 256 reads of one value that came
// faster than a microsecond apart on average.
struct PollWatch {
  uint32_t last_value = 0;
  int same_reads = 0;
  int64_t window_start_ns = 0;
};
PollWatch poll_watch;

}  // namespace

int64_t now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void sleep_ns(int64_t ns) {
  if (ns <= 0) return;
  timespec ts{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

uint32_t ticks() {
  const TickClock& c = tick_clock();
  return uint32_t(c.origin_ticks + c.elapsed_ticks(now_ns()));
}

void set_ticks(uint32_t value) {
  TickClock& c = tick_clock();
  int64_t now = now_ns();
  c.origin_ticks = int64_t(value) - c.elapsed_ticks(now);
}

uint32_t ticks_for_program() {
  int64_t now = now_ns();
  TickClock& c = tick_clock();
  int64_t elapsed = c.elapsed_ticks(now);
  uint32_t value = uint32_t(c.origin_ticks + elapsed);
  PollWatch& w = poll_watch;
  if (value != w.last_value) {
    w.last_value = value;
    w.same_reads = 0;
    w.window_start_ns = now;
    return value;
  }
  if (++w.same_reads < 256) return value;
  bool tight = now - w.window_start_ns < 256 * 1000;
  w.same_reads = 0;
  w.window_start_ns = now;
  if (!tight) return value;
  // Sleep to the start of the next tick; the caller sees the new count at once.
  sleep_ns(c.ns_of_tick(elapsed + 1) - now);
  now = now_ns();
  w.window_start_ns = now;
  return uint32_t(c.origin_ticks + c.elapsed_ticks(now));
}

}  // namespace platform::clock
