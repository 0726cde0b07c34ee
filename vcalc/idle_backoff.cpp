#include "vcalc/idle_backoff.h"

namespace vcalc {

std::chrono::microseconds idle_pause(std::chrono::microseconds unchanged_for) {
  using std::chrono::microseconds;
  constexpr microseconds kBusy{10'000};
  constexpr microseconds kSettled{1'000'000};
  constexpr microseconds kFirst{100};
  constexpr microseconds kLongest{1'000};
  if (unchanged_for < kBusy) return microseconds{0};
  if (unchanged_for >= kSettled) return kLongest;
  // Linear from kFirst at kBusy to kLongest at kSettled.
  return kFirst + (kLongest - kFirst) * (unchanged_for - kBusy).count() / (kSettled - kBusy).count();
}

}  // namespace vcalc
