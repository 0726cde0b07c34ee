// One end of a libticables2 cable, opened and closed as a whole: the library's
// handle, its time-out and, on the virtual link, the System V segments the
// open attached. A virtual link's far end that closes its side removes the
// segments both ends share, and one that starts again makes new ones: the end
// that stays follows it by opening again onto the new ones. Both the PC's byte
// cable and the virtual TI-92's end of the virtual link are one of these; each
// keeps its own way of waiting.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "ticables/vti_segments.h"

struct _CableHandle;

namespace ticables_support {

class LinkHandle {
 public:
  using Clock = std::chrono::steady_clock;

  // `model` and `port` as the library numbers them (CableModel, CablePort);
  // `device` the serial device of a cable that needs one, else "". Every open
  // starts with the time-out `timeout_tenths` and ends by calling `on_open`.
  // Nothing is opened yet.
  LinkHandle(int model, int port, std::string device, unsigned timeout_tenths, std::function<void()> on_open);
  ~LinkHandle();
  LinkHandle(const LinkHandle&) = delete;
  LinkHandle& operator=(const LinkHandle&) = delete;

  // Opens when closed. kUnsupported when the installed library lacks the
  // cable; kSystem with the library's message when it cannot be opened.
  base::Result<void> open();
  void close();
  bool is_open() const { return handle_ != nullptr; }
  _CableHandle* get() const { return handle_; }

  // Opens when closed, or again onto new segments when the far end has left
  // ours, then notes whether the far end shares them; as open() when that fails.
  base::Result<void> follow_far_end();
  // When the far end was first seen sharing the segments (long ago for one
  // never seen away); none while it is away.
  std::optional<Clock::time_point> far_end_came() const { return far_end_came_; }

  // The library's time-out for the calls that follow, in tenths of a second.
  void use_timeout(unsigned tenths);

 private:
  const int model_;
  const int port_;
  const std::string device_;
  const unsigned open_timeout_tenths_;
  const std::function<void()> on_open_;
  _CableHandle* handle_ = nullptr;
  std::vector<Segment> segments_;  // those the open attached; none on a real cable
  unsigned timeout_tenths_ = 0;
  std::optional<Clock::time_point> far_end_came_{Clock::time_point{}};
};

}  // namespace ticables_support
