// The calculator's bytes over libticables2's virtual link (the one emulators
// use), at one of its two ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ticables/vti_segments.h"
#include "vcalc/byte_pipe.h"

struct _CableHandle;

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
  explicit VtiPipe(int end) : end_(end) {}
  bool open_handle(std::string& error);
  void close_handle();
  // A PC that closes its end removes the segments both ends share, and opens
  // new ones when it comes back: when ours are going, the link is opened
  // again onto the new ones. False when it is not open afterwards. Keeps
  // pc_came_.
  bool follow_pc();

  int end_;
  _CableHandle* handle_ = nullptr;
  std::vector<ticables_support::Segment> segments_;  // those the open attached
  std::chrono::steady_clock::time_point last_move_;
  std::chrono::steady_clock::time_point last_look_;
  // When the PC was first seen sharing the segments (long ago for one never
  // seen away); none while it is away.
  std::optional<std::chrono::steady_clock::time_point> pc_came_{std::chrono::steady_clock::time_point{}};
};

}  // namespace vcalc
