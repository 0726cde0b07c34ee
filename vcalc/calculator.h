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
  // real TI-92 does after a second or so of silence.
  static constexpr std::chrono::milliseconds kDefaultGiveUpAfter{1000};
  void set_give_up_after(std::chrono::milliseconds silence) { give_up_after_ = silence; }

  // Lets the calculator go on if what it waits for has come. Returns whether it ran.
  bool poll() {
    if (!started_) return start();
    if (resyncing_) return resync();
    // A PC back from a long silence must not finish the exchange it left: what
    // it does now begins a new one.
    if (wire_.waiting_on_pc() && wire_.end().pc_writes() != silence_.pc_writes && came_back_late()) return true;
    if (wire_.resume_if_ready()) {
      moved_on();
      return true;
    }
    return wire_.waiting_on_pc() && silent_too_long();
  }

  // True when there is no behaviour or it has ended.
  bool finished() const { return task_.done(); }

  Wire& wire() { return wire_; }

 private:
  void stop();
  bool start();
  // The silence is timed from the calculator's last step (its start or a
  // resume), whatever the PC does meanwhile that it does not wait for.
  void moved_on();
  // The PC wrote its port in the middle of an exchange: true when the
  // calculator gave up, the silence before having lasted.
  bool came_back_late();
  // Looked at on every poll that finds the calculator still waiting, so that
  // the first look of a PC back from a pause without port accesses (in-process)
  // already finds it given up: true when it did.
  bool silent_too_long();
  // Drops the exchange and starts the behaviour over. After a silence, a line
  // the PC still holds belongs to the dropped exchange: the behaviour waits
  // until the PC lets go of it (or lets go and pulls again) before it starts.
  void give_up(bool wait_for_pc_to_let_go);
  bool resync();
  // The coarse monotonic clock: a few nanoseconds a read, a few milliseconds
  // of resolution, plenty for a silence of a second.
  static int64_t now_ms();

  struct Silence {
    int64_t since_ms = 0;
    uint32_t pc_writes = 0;
  };

  Wire wire_;
  std::unique_ptr<Behaviour> behaviour_;
  Task<void> task_;  // after behaviour_: destroyed first, as it refers to it
  bool started_ = true;
  Silence silence_;
  bool resyncing_ = false;
  uint8_t pc_changes_at_give_up_ = 0;
  std::chrono::milliseconds give_up_after_ = kDefaultGiveUpAfter;
};

}  // namespace vcalc
