// The virtual TI-92: a behaviour (what the calculator does) running on the
// wire end of a LineEnd. Single-threaded: whoever drives it calls poll()
// whenever the PC may have changed the lines, from one thread at a time.
#pragma once

#include <memory>
#include <utility>

#include "vcalc/line_end.h"
#include "vcalc/task.h"
#include "vcalc/wire.h"

namespace vcalc {

class Behaviour {
 public:
  virtual ~Behaviour() = default;
  // The calculator's whole life on the link; the calculator is idle once it ends.
  virtual Task<void> run(Wire& wire) = 0;
};

class Calculator {
 public:
  explicit Calculator(LineEnd& end) : wire_(end) {}
  Calculator(const Calculator&) = delete;
  Calculator& operator=(const Calculator&) = delete;
  ~Calculator() { stop(); }

  // Drops what the calculator was doing and releases both lines; `behaviour`
  // starts at the next poll (so it can still be set up after emplacing), and
  // runs until it first waits. nullptr leaves the calculator idle.
  void set_behaviour(std::unique_ptr<Behaviour> behaviour);

  template <class B, class... Args>
  B& emplace_behaviour(Args&&... args) {
    auto owned = std::make_unique<B>(std::forward<Args>(args)...);
    B& behaviour = *owned;
    set_behaviour(std::move(owned));
    return behaviour;
  }

  Behaviour* behaviour() { return behaviour_.get(); }

  // Lets the calculator go on if what it waits for has come. Returns whether it ran.
  bool poll() {
    if (!started_) return start();
    return wire_.resume_if_ready();
  }

  // True when there is no behaviour or it has ended.
  bool finished() const { return task_.done(); }

  Wire& wire() { return wire_; }

 private:
  void stop();
  bool start();

  Wire wire_;
  std::unique_ptr<Behaviour> behaviour_;
  Task<void> task_;  // after behaviour_: destroyed first, as it refers to it
  bool started_ = true;
};

}  // namespace vcalc
