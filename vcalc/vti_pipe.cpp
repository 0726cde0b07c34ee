#include "vcalc/vti_pipe.h"

#include <ticables.h>

#include "ticables/library.h"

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

VtiPipe::VtiPipe(int end)
    : link_(CABLE_VTI, end == 1 ? PORT_1 : PORT_2, "", kCallTimeoutTenths, [this] {
        last_look_ = std::chrono::steady_clock::now();
        last_move_ = {};  // the first byte given looks for the PC
      }) {}

std::unique_ptr<VtiPipe> VtiPipe::open(int end, std::string& error) {
  ticables_support::start_library();
  if (end != 1 && end != 2) {
    error = "the virtual link's end is 1 or 2";
    return nullptr;
  }
  std::unique_ptr<VtiPipe> pipe(new VtiPipe(end));
  if (const base::Result<void> opened = pipe->link_.open(); !opened) {
    error = opened.error().kind == base::ErrorKind::kUnsupported
                ? "the installed libticables2 has no virtual link"
                : "cannot open the virtual link vti:" + std::to_string(end) + ": " + opened.error().message;
    return nullptr;
  }
  return pipe;
}

VtiPipe::~VtiPipe() = default;

bool VtiPipe::follow_pc() {
  last_look_ = std::chrono::steady_clock::now();
  return link_.follow_far_end().ok();
}

bool VtiPipe::take(uint8_t& byte) {
  if (!link_.is_open() && !follow_pc()) return false;
  CableStatus status = STATUS_NONE;
  if (ticables_cable_check(link_.get(), &status) != 0 || !(status & STATUS_RX)) {
    if (std::chrono::steady_clock::now() - last_look_ >= kLookEvery) follow_pc();
    return false;
  }
  if (ticables_cable_recv(link_.get(), &byte, 1) != 0) return false;
  last_move_ = std::chrono::steady_clock::now();
  return true;
}

bool VtiPipe::give(uint8_t byte) {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_move_ >= kLookEvery || !link_.is_open()) {
    if (!follow_pc()) return false;
    // Bytes for a PC that is not there yet would be lost: one that opens its
    // end starts on empty segments. One that has just come is given a moment
    // to set its end up.
    const auto pc_came = link_.far_end_came();
    if (!pc_came || now - *pc_came < kSetUpTime) return false;
  }
  if (ticables_cable_send(link_.get(), &byte, 1) != 0) return false;
  last_move_ = std::chrono::steady_clock::now();
  return true;
}

void VtiPipe::drop_pending() {
  uint8_t byte = 0;
  while (take(byte)) {
  }
}

}  // namespace vcalc
