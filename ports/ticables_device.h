// A byte cable behind a port, through libticables2: the TI-GRAPH LINK USB,
// the serial BlackLink and GrayLink, and the library's virtual links to an
// emulator. The two link registers do nothing on it (the lines are the
// cable's own business); bytes go through byte_cable().
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/lpt/byte_cable.h"
#include "platform/lpt/device.h"
#include "ports/byte_cable_name.h"
#include "ticables/link_handle.h"

namespace ports {

class TicablesDevice final : public platform::lpt::Device, private platform::lpt::ByteCable {
 public:
  // Opens the cable; nullptr and one line in `error` (the cable, the reason,
  // what to do) when that fails.
  static std::unique_ptr<TicablesDevice> open(const ByteCableName& cable, std::string& error);

  ~TicablesDevice() override;
  TicablesDevice(const TicablesDevice&) = delete;
  TicablesDevice& operator=(const TicablesDevice&) = delete;

  void write_data(uint8_t) override {}
  uint8_t read_status() override { return platform::lpt::kStatusD0High | platform::lpt::kStatusD1High; }
  std::string name() const override { return byte_cable_label(cable_); }
  platform::lpt::ByteCable* byte_cable() override { return this; }


 private:
  explicit TicablesDevice(const ByteCableName& cable);

  Result send(const uint8_t* data, std::size_t count, std::size_t& taken) override;
  Result receive(uint8_t& byte) override;
  std::size_t drop_pending() override;
  const std::string& fault() const override { return fault_; }

  // Opens the link when closed; false with the reason in `why`.
  bool ensure_open(std::string& why);
  Result broken(int code);
  // Whether a byte is waiting; false on an error, with it in `code`.
  bool byte_waiting(int& code);
  // Opens the link when closed, or again when a virtual link's far end has
  // gone; false with the reason in `why`.
  bool follow_far_end(std::string& why);
  void moved() { last_move_ = std::chrono::steady_clock::now(); }

  ByteCableName cable_;
  std::chrono::steady_clock::time_point last_move_;
  std::string fault_;
  bool quiet_ = false;  // the last receive found nothing
  ticables_support::LinkHandle link_;  // last: its opens reset last_move_
};

}  // namespace ports
