#include "vcalc/calculator.h"

#include <time.h>

namespace vcalc {

void Calculator::stop() {
  wire_.abandon();
  task_.reset();
}

void Calculator::set_behaviour(std::unique_ptr<Behaviour> behaviour) {
  stop();
  resyncing_ = false;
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
  moved_on();
  return true;
}

int64_t Calculator::now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

void Calculator::moved_on() {
  silence_.since_ms = now_ms();
  silence_.pc_writes = wire_.end().pc_writes();
}

bool Calculator::came_back_late() {
  silence_.pc_writes = wire_.end().pc_writes();
  if (now_ms() - silence_.since_ms < give_up_after_.count()) return false;
  give_up(false);
  return true;
}

bool Calculator::silent_too_long() {
  if (now_ms() - silence_.since_ms < give_up_after_.count()) return false;
  give_up(true);
  return true;
}

void Calculator::give_up(bool wait_for_pc_to_let_go) {
  stop();
  wire_.pull(0);
  wire_.end().released_after_silence();
  if (!behaviour_) return;
  behaviour_->gave_up();
  task_ = behaviour_->run(wire_);
  const PcEnd seen = wire_.end().pc();
  if (wait_for_pc_to_let_go && seen.pulls != 0) {
    resyncing_ = true;
    pc_changes_at_give_up_ = seen.changes;
    return;
  }
  start();
}

bool Calculator::resync() {
  const PcEnd seen = wire_.end().pc();
  if (seen.pulls != 0 && static_cast<uint8_t>(seen.changes - pc_changes_at_give_up_) < 2) return false;
  resyncing_ = false;
  return start();
}

}  // namespace vcalc
