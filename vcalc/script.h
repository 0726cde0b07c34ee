// A scriptable calculator for wire tests and the benchmark: a list of steps run
// in order (receive, send, echo, and faults that leave the PC hanging).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vcalc/calculator.h"

namespace vcalc {

class Script : public Behaviour {
 public:
  // Receives `count` bytes into received().
  Script& receive(std::size_t count);
  Script& send(std::vector<uint8_t> bytes);
  // Receives a byte and sends it back, `count` times (kForever: without end).
  Script& echo(std::size_t count);
  // Receives `bits` bits (into received_bits()), then sees the next bit begin
  // and never acknowledges it.
  Script& stop_receiving_after(int bits);
  // Sends the low `bits` bits of `value`, then never starts the next bit.
  Script& stop_sending_after(uint8_t value, int bits);
  // Pulls both lines for `ticks` of the line end's clock, then releases them.
  Script& hold_both_low(uint64_t ticks);
  // Waits until the PC has released both lines and keeps watching them.
  Script& wait_until_listening();

  static constexpr std::size_t kForever = static_cast<std::size_t>(-1);

  const std::vector<uint8_t>& received() const { return received_; }
  uint8_t received_bits() const { return received_bits_; }
  // Steps finished so far.
  std::size_t steps_done() const { return steps_done_; }

  Task<void> run(Wire& wire) override;

 private:
  enum class Kind { kReceive, kSend, kEcho, kStopReceiving, kStopSending, kHoldBothLow, kWaitListening };
  struct Step {
    Kind kind;
    std::size_t count = 0;
    std::vector<uint8_t> bytes;
  };
  Script& add(Step step);

  std::vector<Step> steps_;
  std::vector<uint8_t> received_;
  uint8_t received_bits_ = 0;
  std::size_t steps_done_ = 0;
};

}  // namespace vcalc
