#include "vcalc/cable_runner.h"

#include <sched.h>

#include <chrono>
#include <thread>

#include "vcalc/idle_backoff.h"

namespace vcalc {

void run_on_cable(CableLineEnd& end, Calculator& calculator, const std::atomic<bool>& stop, RunUntil until) {
  using Clock = std::chrono::steady_clock;
  PcEnd last = end.pc();
  Clock::time_point last_change = Clock::now();
  while (!stop.load(std::memory_order_relaxed)) {
    if (until == RunUntil::kStoppedOrFinished && calculator.finished()) return;
    const bool ran = calculator.poll();
    const PcEnd now_seen = end.pc();
    if (ran || now_seen.pulls != last.pulls || now_seen.changes != last.changes) {
      last = now_seen;
      last_change = Clock::now();
      continue;
    }
    const auto unchanged =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - last_change);
    const auto pause = idle_pause(unchanged);
    if (pause.count() == 0) {
      if (yields_before_next_look(unchanged)) sched_yield();
    } else {
      std::this_thread::sleep_for(pause);
    }
  }
}

}  // namespace vcalc
