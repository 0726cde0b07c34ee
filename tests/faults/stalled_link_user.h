// The virtual TI-92 behind LPT1, with a user at the keyboard who presses ESC
// when the link stands still: a PC that reads the same status for a fifth of
// a second, with no write of its own, waits for something that will not come
// (the in-process calculator answers at once).
#pragma once

#include <cstdint>
#include <string>

#include "platform/headless.h"
#include "ports/virtual_device.h"
#include "tests/fuzz/stall_watch.h"

namespace faults {

class StalledLinkUser final : public platform::lpt::Device {
 public:
  // The user presses ESC once the PC has read an unchanged status this long.
  explicit StalledLinkUser(std::chrono::milliseconds patience = std::chrono::milliseconds(200)) : watch_{patience} {}

  void write_data(uint8_t value) override {
    watch_.on_write();
    calculator_.write_data(value);
  }
  uint8_t read_status() override {
    const uint8_t status = calculator_.read_status();
    if (watch_.on_read(status)) {
      ++escapes_;
      if (platform::headless::pending_keys() == 0) platform::headless::push_key(27);
    }
    return status;
  }
  std::string name() const override { return "virtual, with a user at ESC"; }

  ports::VirtualDevice& device() { return calculator_; }
  vcalc::Ti92& ti92() { return *calculator_.ti92(); }
  int escapes() const { return escapes_; }

 private:
  ports::VirtualDevice calculator_;
  fuzz::StallWatch watch_;
  int escapes_ = 0;
};

}  // namespace faults
