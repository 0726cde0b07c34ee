#include "vcalc/byte_runner.h"

#include <sched.h>

#include <chrono>
#include <thread>

#include "vcalc/idle_backoff.h"

namespace vcalc {

void run_on_bytes(ByteLineEnd& end, Calculator& calculator, const std::atomic<bool>& stop) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point last_move = Clock::now();
  while (!stop.load(std::memory_order_relaxed)) {
    const bool pumped = end.pump();
    bool ran = false;
    while (calculator.poll()) ran = true;
    if (pumped || ran) {
      last_move = Clock::now();
      continue;
    }
    const auto quiet = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - last_move);
    const auto pause = idle_pause(quiet);
    if (pause.count() == 0) {
      if (yields_before_next_look(quiet)) sched_yield();
    } else {
      std::this_thread::sleep_for(pause);
    }
  }
}

}  // namespace vcalc
