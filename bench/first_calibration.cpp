// The pause as the program gets it: a fresh process idles for a while (as the
// program does while the credits wait for a key), calibrates once, and then
// times its pause over half a second, as a transfer would meet it. Prints the
// length in microseconds; `make bench` runs it several times.
#include <chrono>
#include <cstdio>
#include <thread>

#include "bench/bench_support.h"
#include "link/calibrate.h"
#include "link/wire.h"
#include "platform/control.h"

int main() {
  platform::boot();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  calibrate_delay();
  std::printf("%.4f\n", bench::pause_seconds(totaltime, 0.5) * 1e6);
  return 0;
}
