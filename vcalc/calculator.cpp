#include "vcalc/calculator.h"

#include <time.h>

namespace vcalc {

void Calculator::stop() {
  wire_.abandon();
  task_.reset();
}

void Calculator::set_behaviour(std::unique_ptr<Behaviour> behaviour) {
  stop();
  wire_.pull(0);
  behaviour_ = std::move(behaviour);
  if (!behaviour_) return;
  task_ = behaviour_->run(wire_);
  started_ = false;
}

bool Calculator::start() {
  started_ = true;
  if (!task_.valid()) return false;
  task_.start();
  return true;
}

int64_t Calculator::now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

bool Calculator::watch_silence() {
  if (!silence_.started) {
    silence_.started = true;
    silence_.since_ms = now_ms();
    silence_.polls = 0;
    silence_.pc_writes = wire_.end().pc_writes();
    return false;
  }
  if ((++silence_.polls & 1023u) != 0) return false;
  return gave_up();
}

bool Calculator::gave_up() {
  silence_.pc_writes = wire_.end().pc_writes();
  if (now_ms() - silence_.since_ms < give_up_after_.count()) return false;
  silence_.started = false;
  stop();
  wire_.pull(0);
  wire_.end().released_after_silence();
  if (!behaviour_) return true;
  behaviour_->gave_up();
  task_ = behaviour_->run(wire_);
  start();
  return true;
}

}  // namespace vcalc
