// How long a polling end sleeps between looks at the cable when nothing has
// changed for a while: not at all for the first 10 ms (a byte in flight must
// not be slowed down), then 100 us growing to 1 ms after a second, so an idle
// calculator costs almost no CPU.
#pragma once

#include <chrono>

namespace vcalc {

std::chrono::microseconds idle_pause(std::chrono::microseconds unchanged_for);

}  // namespace vcalc
