#include "platform/nap_schedule.h"

#include <iterator>

namespace platform {
namespace {

// The nap grows in straight lines between these points.
struct Point {
  int64_t silence_ns;
  int64_t nap_ns;
};
constexpr Point kPoints[] = {
    {10'000'000, 100'000},           // 10 ms quiet: 100 us
    {1'000'000'000, 1'000'000},      // 1 s: 1 ms
    {3'000'000'000, kLongestNapNs},  // 3 s: 5 ms, from then on
};

}  // namespace

int64_t nap_after_silence_ns(int64_t silence_ns) {
  if (silence_ns < kPoints[0].silence_ns) return 0;
  for (std::size_t i = 1; i < std::size(kPoints); ++i) {
    const Point& from = kPoints[i - 1];
    const Point& to = kPoints[i];
    if (silence_ns < to.silence_ns)
      return from.nap_ns + (to.nap_ns - from.nap_ns) * (silence_ns - from.silence_ns) / (to.silence_ns - from.silence_ns);
  }
  return kLongestNapNs;
}

}  // namespace platform
