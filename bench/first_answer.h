// A device between the program and the real one behind a port that notes
// when the PC first pulls a line after it was armed: how long the PC took to
// answer the calculator's first bit. Armed from another thread, which may
// also say when the calculator pulled (by default the moment of arming).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/lpt/device.h"

namespace bench {

class FirstAnswer final : public platform::lpt::Device {
 public:
  explicit FirstAnswer(std::unique_ptr<platform::lpt::Device> inner) : inner_(std::move(inner)) {}

  void write_data(uint8_t value) override {
    inner_->write_data(value);
    // A bit is a pull of one line (1 or 2); 3 releases both.
    if ((value == 1 || value == 2) && armed_ns_.load() != 0 && answered_ns_.load() == 0)
      answered_ns_.store(platform::clock::now_ns());
  }
  uint8_t read_status() override { return inner_->read_status(); }
  std::string name() const override { return inner_->name(); }

  void arm() {
    answered_ns_.store(0);
    const int64_t now = platform::clock::now_ns();
    pulled_ns_.store(now);
    armed_ns_.store(now);
  }
  void calculator_pulled_at(int64_t ns) { pulled_ns_.store(ns); }
  bool answered() const { return answered_ns_.load() != 0; }
  // Seconds from the calculator's pull to the PC's first pull.
  double seconds() const { return double(answered_ns_.load() - pulled_ns_.load()) * 1e-9; }

 private:
  std::unique_ptr<platform::lpt::Device> inner_;
  std::atomic<int64_t> armed_ns_{0};
  std::atomic<int64_t> pulled_ns_{0};
  std::atomic<int64_t> answered_ns_{0};
};

}  // namespace bench
