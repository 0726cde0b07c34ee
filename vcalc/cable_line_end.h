// The calculator's end of a virtual cable file: it reads the PC's bytes 0 and 2
// and writes bytes 1 and 3.
#pragma once

#include <chrono>
#include <cstdint>

#include "ticables/cable_file.h"
#include "vcalc/line_end.h"

namespace vcalc {

using ticables_support::CableFile;

class CableLineEnd final : public LineEnd {
 public:
  // How long the PC must leave both lines released, without a change on the
  // cable, before it counts as listening: a cable shows levels, not the PC's
  // polls.
  static constexpr std::chrono::milliseconds kDefaultListenQuiet{100};

  // Releases the calculator's lines; the change count goes on from the file.
  explicit CableLineEnd(CableFile& file, std::chrono::microseconds listen_quiet = kDefaultListenQuiet);

  PcEnd pc() override;
  void pull(uint8_t lines) override;
  bool pc_listening() override;
  uint64_t now() override;  // microseconds since construction

 private:
  CableFile& file_;
  std::chrono::steady_clock::time_point start_;
  uint64_t listen_quiet_us_;
  uint8_t pulls_;
  uint8_t changes_;
  PcEnd last_pc_{};
  uint64_t last_pc_change_us_ = 0;
  bool own_activity_ = false;  // we pulled or released since pc_listening() last looked
};

}  // namespace vcalc
