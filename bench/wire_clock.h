// A device between the program and the real one behind a port, timing the
// link: it counts the PC's data register writes (two a bit, whichever way the
// bit goes) and notes when the first and the last of them came, so that a
// job's time on the wire leaves out its key waits and its set-up.
//
// The length of the pause changes while a job runs on a busy machine (a core
// shared with another thread runs the counting loop at a different speed), so
// the clock also times one extra pause of `totaltime` passes after every
// kSampleEvery-th bit, in the job's own thread at that moment, and leaves
// the time of those samples out of the job's time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/lpt/device.h"

namespace bench {

class WireClock final : public platform::lpt::Device {
 public:
  // Counters read with the bit writes, for figures that must cover the same
  // span as the wire time.
  using Counters = std::array<uint64_t, 2>;
  // `sample` (optional) is read at the first and at every later bit write.
  explicit WireClock(std::unique_ptr<platform::lpt::Device> inner, std::function<Counters()> sample = {});

  void write_data(uint8_t value) override;
  uint8_t read_status() override { return inner_->read_status(); }
  std::string name() const override { return inner_->name(); }

  // Forgets what was counted; from now on only writes with index in
  // [first, last) (0 = the first bit write after the reset) are timed.
  void reset(uint64_t first = 0, uint64_t last = UINT64_MAX);

  // Bit writes (1 or 2: a line pulled) seen since the reset, timed or not.
  uint64_t bit_writes() const { return bit_writes_; }
  // Bits between the first and the last timed bit write.
  uint64_t timed_bits() const { return timed_ > 0 ? timed_ - 1 : 0; }
  // Between them, without the timed pauses.
  double timed_seconds() const;
  // How much counter `i` grew between the first and the last timed bit.
  uint64_t sampled(int i) const { return last_sample_[i] - first_sample_[i]; }
  // The mean length of the pauses timed during the job (0 when none was).
  double pause_seconds() const { return pauses_ > 0 ? double(pause_ns_) * 1e-9 / double(pauses_) : 0; }

  static constexpr uint64_t kSampleEvery = 64;

  platform::lpt::Device& inner() { return *inner_; }

 private:
  std::unique_ptr<platform::lpt::Device> inner_;
  std::function<Counters()> sample_;
  uint64_t first_index_ = 0;
  uint64_t last_index_ = UINT64_MAX;
  uint64_t bit_writes_ = 0;
  uint64_t timed_ = 0;
  int64_t first_ns_ = 0;
  int64_t last_ns_ = 0;
  Counters first_sample_{};
  Counters last_sample_{};
  bool sample_pause_ = false;   // the next release is followed by a timed pause
  int64_t pause_ns_ = 0;        // timed pauses between the first and the last timed bit
  uint64_t pauses_ = 0;
  int64_t pending_ns_ = 0;      // timed pauses after the last timed bit so far
  uint64_t pending_pauses_ = 0;
};

}  // namespace bench
