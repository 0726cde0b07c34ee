// How long a wait that keeps finding the port's lines unchanged sleeps
// between two looks, by how long they have been unchanged. Within a transfer
// the lines change within microseconds, so there is no nap for the first
// 10 ms; then 100 us growing to 1 ms after a second, and on to 5 ms after
// three seconds: a job that waits minutes for the calculator costs almost no
// CPU, and the calculator's first bit is still seen within a nap.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr int64_t kLongestNapNs = 5'000'000;

int64_t nap_after_silence_ns(int64_t silence_ns);

}  // namespace platform
