// Tells when a PC has been reading the same status for a while without
// writing: a wait for a calculator that will not answer. Time-based, since
// the machine naps in long silent waits; the clock is only read once the
// silence has lasted a thousand reads.
#pragma once

#include <chrono>
#include <cstdint>

namespace fuzz {

class StallWatch {
 public:
  explicit StallWatch(std::chrono::milliseconds limit) : limit_(limit) {}

  void on_write() { reads_ = 0; }
  // True once per stall, when it has lasted the limit.
  bool on_read(uint8_t status) {
    if (status != last_) {
      last_ = status;
      reads_ = 0;
    }
    if (++reads_ < kReadsBeforeClock) return false;
    const auto now = std::chrono::steady_clock::now();
    if (reads_ == kReadsBeforeClock) since_ = now;
    if (now - since_ < limit_) return false;
    reads_ = 0;
    return true;
  }

 private:
  static constexpr uint32_t kReadsBeforeClock = 1024;
  std::chrono::milliseconds limit_;
  std::chrono::steady_clock::time_point since_{};
  uint32_t reads_ = 0;
  uint8_t last_ = 0xFF;
};

}  // namespace fuzz
