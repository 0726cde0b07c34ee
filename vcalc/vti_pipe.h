// The calculator's bytes over libticables2's virtual link (the one emulators
// use), at one of its two ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "ticables/link_handle.h"
#include "vcalc/byte_pipe.h"

namespace vcalc {

class VtiPipe final : public BytePipe {
 public:
  // `end` is 1 or 2; the PC uses the other one. nullptr and one line in
  // `error` when the link cannot be opened.
  static std::unique_ptr<VtiPipe> open(int end, std::string& error);
  ~VtiPipe() override;
  VtiPipe(const VtiPipe&) = delete;
  VtiPipe& operator=(const VtiPipe&) = delete;

  bool take(uint8_t& byte) override;
  bool give(uint8_t byte) override;
  void drop_pending() override;


 private:
  explicit VtiPipe(int end);
  // Opens the link when closed, or again when the PC has closed its end (and
  // with it the segments both ends share). False when it is not open afterwards.
  bool follow_pc();

  std::chrono::steady_clock::time_point last_move_;
  std::chrono::steady_clock::time_point last_look_;
  ticables_support::LinkHandle link_;  // last: its opens reset the times above
};

}  // namespace vcalc
