// A bare PC end of the byte handshake for device tests: every wait gives up
// after a poll budget or a deadline instead of hanging the suite.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/lpt/device.h"

namespace lpt_test {

class PcHandshake {
 public:
  // In-process devices answer within a few polls; a cable needs wall time.
  static constexpr uint64_t kUnlimitedPolls = ~uint64_t{0};

  explicit PcHandshake(platform::lpt::Device& device, uint64_t polls_per_wait = 10'000,
                       std::chrono::seconds patience = std::chrono::seconds(20))
      : device_(device), polls_per_wait_(polls_per_wait), patience_(patience) {}

  // Sends `value` least significant bit first; false if the calculator stopped answering.
  bool put(uint8_t value) {
    for (int bit = 0; bit < 8; ++bit, value >>= 1) {
      if (value & 1) {
        device_.write_data(2);
        if (!wait_for(platform::lpt::kStatusD1High, 0)) return false;
        device_.write_data(3);
        if (!wait_for(platform::lpt::kStatusD1High, platform::lpt::kStatusD1High)) return false;
      } else {
        device_.write_data(1);
        if (!wait_for(platform::lpt::kStatusD0High, 0)) return false;
        device_.write_data(3);
        if (!wait_for(platform::lpt::kStatusD0High, platform::lpt::kStatusD0High)) return false;
      }
    }
    return true;
  }

  std::optional<uint8_t> get() {
    constexpr uint8_t kBoth = platform::lpt::kStatusD0High | platform::lpt::kStatusD1High;
    uint8_t value = 0;
    for (int bit = 0; bit < 8; ++bit) {
      uint8_t seen = kBoth;
      if (!wait_until([&] { return (seen = device_.read_status() & kBoth) != kBoth; })) return std::nullopt;
      if (seen == platform::lpt::kStatusD1High) {  // D0 low: a 1 bit
        value = static_cast<uint8_t>((value >> 1) | 0x80);
        device_.write_data(1);
        if (!wait_for(platform::lpt::kStatusD0High, platform::lpt::kStatusD0High)) return std::nullopt;
      } else {
        value = static_cast<uint8_t>(value >> 1);
        device_.write_data(2);
        if (!wait_for(platform::lpt::kStatusD1High, platform::lpt::kStatusD1High)) return std::nullopt;
      }
      device_.write_data(3);
    }
    return value;
  }

  // Reads the status until (status & mask) == want.
  bool wait_for(uint8_t mask, uint8_t want) {
    return wait_until([&] { return (device_.read_status() & mask) == want; });
  }

 private:
  template <class Done>
  bool wait_until(Done done) {
    // Most waits end within a few polls: the clock is only read on long ones.
    std::chrono::steady_clock::time_point deadline{};
    for (uint64_t polls = 0; polls < polls_per_wait_; ++polls) {
      if (done()) return true;
      if ((polls & 0xFF) != 0xFF) continue;
      const auto now = std::chrono::steady_clock::now();
      if (deadline == std::chrono::steady_clock::time_point{}) deadline = now + patience_;
      if (now > deadline) return false;
    }
    return false;
  }

  platform::lpt::Device& device_;
  uint64_t polls_per_wait_;
  std::chrono::seconds patience_;
};

}  // namespace lpt_test
