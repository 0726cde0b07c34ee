// The virtual TI-92: a behaviour (what the calculator does) running on the
// wire end of a LineEnd. Single-threaded: whoever drives it calls poll()
// whenever the PC may have changed the lines, from one thread at a time.
#pragma once

#include <chrono>
#include <cstdint>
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
  // The PC went silent in the middle of an exchange and the calculator gave
  // up: what it was doing is dropped and run() starts again.
  virtual void gave_up() {}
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

  // How long the PC may leave the calculator waiting in the middle of an
  // exchange before it gives up, releases the lines and starts over, as a
  // real TI-92 does after a few seconds of silence.
  static constexpr std::chrono::milliseconds kDefaultGiveUpAfter{2000};
  void set_give_up_after(std::chrono::milliseconds silence) { give_up_after_ = silence; }

  // Lets the calculator go on if what it waits for has come. Returns whether it ran.
  bool poll() {
    if (!started_) return start();
    // A PC back from a long silence must not finish the exchange it left.
    if (wire_.waiting_on_pc() && silence_.started && wire_.end().pc_writes() != silence_.pc_writes && gave_up())
      return true;
    if (wire_.resume_if_ready()) {
      silence_.started = false;
      return true;
    }
    return wire_.waiting_on_pc() && watch_silence();
  }

  // True when there is no behaviour or it has ended.
  bool finished() const { return task_.done(); }

  Wire& wire() { return wire_; }

 private:
  void stop();
  bool start();
  // The clock is read at the first unanswered poll of a wait, then only at
  // every 1024th and at each PC write while the silence lasts: a PC back from
  // a long pause writes its port first. True when the calculator gave up.
  bool watch_silence();
  // Gives up if the silence has lasted; true when it did.
  bool gave_up();
  // The coarse monotonic clock: a few nanoseconds a read, a few milliseconds
  // of resolution, plenty for a silence of seconds.
  static int64_t now_ms();

  struct Silence {
    bool started = false;
    int64_t since_ms = 0;
    uint32_t polls = 0;
    uint32_t pc_writes = 0;
  };

  Wire wire_;
  std::unique_ptr<Behaviour> behaviour_;
  Task<void> task_;  // after behaviour_: destroyed first, as it refers to it
  bool started_ = true;
  Silence silence_;
  std::chrono::milliseconds give_up_after_ = kDefaultGiveUpAfter;
};

}  // namespace vcalc
