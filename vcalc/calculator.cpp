#include "vcalc/calculator.h"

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

}  // namespace vcalc
