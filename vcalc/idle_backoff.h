// How a polling end waits between looks at the cable when nothing has changed
// for a while. For the first kSpinBeforeYield it looks again at once: the
// other end, running on another core, answers within microseconds, and a core
// given away on a busy machine comes back only after another program's time
// slice (milliseconds a bit). Then, up to 10 ms, it gives its core away
// before each look, in case the other end waits for that core. After that it
// sleeps between looks, 100 us growing to 1 ms after a second, so an idle
// calculator costs almost no CPU.
#pragma once

#include <chrono>

namespace vcalc {

inline constexpr std::chrono::microseconds kSpinBeforeYield{200};

// Whether to give the core away before the next look (when idle_pause is 0).
inline bool yields_before_next_look(std::chrono::microseconds unchanged_for) {
  return unchanged_for >= kSpinBeforeYield;
}

// How long to sleep before the next look: 0 for the first 10 ms.
std::chrono::microseconds idle_pause(std::chrono::microseconds unchanged_for);

}  // namespace vcalc
