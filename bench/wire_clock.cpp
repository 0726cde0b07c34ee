#include "bench/wire_clock.h"

#include "link/wire.h"
#include "platform/clock.h"

namespace bench {

WireClock::WireClock(std::unique_ptr<platform::lpt::Device> inner, std::function<Counters()> sample)
    : inner_(std::move(inner)), sample_(std::move(sample)) {}

double WireClock::timed_seconds() const { return double(last_ns_ - first_ns_ - pause_ns_) * 1e-9; }

void WireClock::reset(uint64_t first, uint64_t last) {
  first_index_ = first;
  last_index_ = last;
  bit_writes_ = 0;
  timed_ = 0;
  first_ns_ = last_ns_ = 0;
  first_sample_ = last_sample_ = Counters{};
  sample_pause_ = false;
  pause_ns_ = pending_ns_ = 0;
  pauses_ = pending_pauses_ = 0;
}

void WireClock::write_data(uint8_t value) {
  inner_->write_data(value);
  if (value == 3 && sample_pause_) {
    // After the release the PC pauses anyway: one more pause, timed.
    sample_pause_ = false;
    int64_t start = platform::clock::now_ns();
    pause_passes(totaltime);
    pending_ns_ += platform::clock::now_ns() - start;
    ++pending_pauses_;
    return;
  }
  // A bit is a pull (1 or 2) and its release (3); one pull is one bit.
  if (value != 1 && value != 2) return;
  uint64_t index = bit_writes_++;
  if (index < first_index_ || index >= last_index_) return;
  int64_t now = platform::clock::now_ns();
  Counters sample = sample_ ? sample_() : Counters{};
  if (timed_++ == 0) {
    first_ns_ = now;
    first_sample_ = sample;
    pending_ns_ = 0;
    pending_pauses_ = 0;
  }
  last_ns_ = now;
  last_sample_ = sample;
  // Samples count once a timed bit follows them, so the job's time never
  // includes one and loses none.
  pause_ns_ += pending_ns_;
  pauses_ += pending_pauses_;
  pending_ns_ = 0;
  pending_pauses_ = 0;
  if (totaltime > 0 && timed_ % kSampleEvery == 0) sample_pause_ = true;
}

}  // namespace bench
