// A byte cable behind a port, through libticables2: the TI-GRAPH LINK USB,
// the serial BlackLink and GrayLink, and the library's virtual links to an
// emulator. The two link registers do nothing on it (the lines are the
// cable's own business); bytes go through byte_cable().
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/lpt/byte_cable.h"
#include "ports/byte_cable_name.h"
#include "platform/lpt/device.h"
#include "ticables/vti_segments.h"

struct _CableHandle;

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
  explicit TicablesDevice(const ByteCableName& cable) : cable_(cable) {}

  Result send(const uint8_t* data, std::size_t count, std::size_t& taken) override;
  Result receive(uint8_t& byte) override;
  std::size_t drop_pending() override;
  const std::string& fault() const override { return fault_; }

  // Opens the handle when closed; false with the reason in `why`.
  bool ensure_open(std::string& why);
  void close();
  Result broken(int code);
  // Whether a byte is waiting; false on an error, with it in `code`.
  bool byte_waiting(int& code);
  // The library's time-out for the next call, in tenths of a second.
  void use_timeout(unsigned tenths);
  // A virtual link's far end that closes its side removes the segments both
  // ends share, and one that starts again makes new ones: when ours are
  // going, the handle is opened again onto the new ones. True when the handle
  // is open afterwards; `far_end_there` says whether another end shares them.
  // Keeps far_end_came_.
  bool follow_far_end(std::string& why, bool& far_end_there);
  void moved() { last_move_ = std::chrono::steady_clock::now(); }

  ByteCableName cable_;
  _CableHandle* handle_ = nullptr;
  std::vector<ticables_support::Segment> segments_;  // those the open attached; none on a real cable
  std::chrono::steady_clock::time_point last_move_;
  // When the far end was first seen sharing the segments (long ago for one
  // never seen away); none while it is away.
  std::optional<std::chrono::steady_clock::time_point> far_end_came_{std::chrono::steady_clock::time_point{}};
  std::string fault_;
  bool quiet_ = false;  // the last receive found nothing
  unsigned timeout_tenths_ = 0;
};

}  // namespace ports
