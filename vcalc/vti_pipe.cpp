#include "vcalc/vti_pipe.h"

#include <ticables.h>

#include "ticables/library.h"
#include "ticables/vti_segments.h"

namespace vcalc {

namespace {

// Tenths of a second: a far end that takes nothing sends us back to our loop.
constexpr unsigned kCallTimeoutTenths = 1;
// While nothing comes, whether the PC's end is still ours is looked at this
// often; a byte after this long without one moving is always preceded by a
// look (bytes in flight never wait that long between two).
constexpr auto kLookEvery = std::chrono::milliseconds(1);
// How long a PC that has just opened its end may take to set it up (it
// empties the segments as it starts).
constexpr auto kSetUpTime = std::chrono::milliseconds(4);

}  // namespace

std::unique_ptr<VtiPipe> VtiPipe::open(int end, std::string& error) {
  ticables_support::start_library();
  if (end != 1 && end != 2) {
    error = "the virtual link's end is 1 or 2";
    return nullptr;
  }
  std::unique_ptr<VtiPipe> pipe(new VtiPipe(end));
  if (!pipe->open_handle(error)) return nullptr;
  return pipe;
}

bool VtiPipe::open_handle(std::string& error) {
  CableHandle* handle = ticables_handle_new(CABLE_VTI, end_ == 1 ? PORT_1 : PORT_2);
  if (!handle) {
    error = "the installed libticables2 has no virtual link";
    return false;
  }
  ticables_options_set_timeout(handle, kCallTimeoutTenths);
  const std::vector<ticables_support::Segment> before = ticables_support::mapped_segments();
  if (const int code = ticables_cable_open(handle); code != 0) {
    error = "cannot open the virtual link vti:" + std::to_string(end_) + ": " + ticables_support::message_for(code);
    ticables_handle_del(handle);
    return false;
  }
  handle_ = handle;
  segments_ = ticables_support::attached_since(before);
  last_look_ = std::chrono::steady_clock::now();
  last_move_ = {};  // the first byte given looks for the PC
  return true;
}

void VtiPipe::close_handle() {
  if (!handle_) return;
  ticables_cable_close(handle_);
  ticables_handle_del(handle_);
  handle_ = nullptr;
  ticables_support::detach_left(segments_);
  segments_.clear();
}

VtiPipe::~VtiPipe() { close_handle(); }

bool VtiPipe::follow_pc() {
  last_look_ = std::chrono::steady_clock::now();
  if (!handle_ || ticables_support::any_going(segments_)) {
    close_handle();
    std::string error;
    if (!open_handle(error)) return false;
  }
  if (!ticables_support::all_shared(segments_)) {
    pc_came_.reset();
  } else if (!pc_came_) {
    pc_came_ = std::chrono::steady_clock::now();
  }
  return true;
}

bool VtiPipe::take(uint8_t& byte) {
  if (!handle_ && !follow_pc()) return false;
  CableStatus status = STATUS_NONE;
  if (ticables_cable_check(handle_, &status) != 0 || !(status & STATUS_RX)) {
    if (std::chrono::steady_clock::now() - last_look_ >= kLookEvery) follow_pc();
    return false;
  }
  if (ticables_cable_recv(handle_, &byte, 1) != 0) return false;
  last_move_ = std::chrono::steady_clock::now();
  return true;
}

bool VtiPipe::give(uint8_t byte) {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_move_ >= kLookEvery || !handle_) {
    if (!follow_pc()) return false;
    // Bytes for a PC that is not there yet would be lost: one that opens its
    // end starts on empty segments. One that has just come is given a moment
    // to set its end up.
    if (!pc_came_ || now - *pc_came_ < kSetUpTime) return false;
  }
  if (ticables_cable_send(handle_, &byte, 1) != 0) return false;
  last_move_ = std::chrono::steady_clock::now();
  return true;
}

void VtiPipe::drop_pending() {
  uint8_t byte = 0;
  while (take(byte)) {
  }
}

}  // namespace vcalc
