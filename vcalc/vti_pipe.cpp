#include "vcalc/vti_pipe.h"

#include <glib.h>
#include <sys/shm.h>
#include <ticables.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>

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

void quiet_log(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

std::string reason_for(int code) {
  char* text = nullptr;
  ticables_error_get(code, &text);
  if (!text) return "error " + std::to_string(code);
  std::string message(text);
  ticables_error_free(text);
  for (char& c : message) {
    if (c == '\n') c = ' ';
  }
  return message;
}

// The System V shared memory mapped into this process: /proc/self/maps names
// each mapping "/SYSV<key>", with the segment's id in the inode column.
std::vector<VtiPipe::Segment> mapped_segments() {
  std::vector<VtiPipe::Segment> found;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(" /SYSV") == std::string::npos) continue;
    std::istringstream fields(line);
    std::string range, perms, offset, dev;
    long long inode = -1;
    if (!(fields >> range >> perms >> offset >> dev >> inode) || inode < 0) continue;
    found.push_back({std::uintptr_t(std::stoull(range, nullptr, 16)), int(inode)});
  }
  return found;
}

bool same_mapping(const VtiPipe::Segment& a, const VtiPipe::Segment& b) {
  return a.address == b.address && a.id == b.id;
}

struct SegmentState {
  bool going;   // removed, or marked to go when its last user leaves: the PC closed its end
  bool shared;  // attached by the PC too
};

SegmentState segment_state(int id) {
  shmid_ds status{};
  if (shmctl(id, IPC_STAT, &status) != 0) return {true, false};
  return {(status.shm_perm.mode & SHM_DEST) != 0, status.shm_nattch >= 2};
}

}  // namespace

std::unique_ptr<VtiPipe> VtiPipe::open(int end, std::string& error) {
  static std::once_flag once;
  std::call_once(once, [] {
    g_log_set_handler("ticables", GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                      quiet_log, nullptr);
    ticables_library_init();
  });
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
  const std::vector<Segment> before = mapped_segments();
  if (const int code = ticables_cable_open(handle); code != 0) {
    error = "cannot open the virtual link vti:" + std::to_string(end_) + ": " + reason_for(code);
    ticables_handle_del(handle);
    return false;
  }
  handle_ = handle;
  segments_.clear();
  for (const Segment& segment : mapped_segments()) {
    const auto old = [&](const Segment& other) { return same_mapping(segment, other); };
    if (std::none_of(before.begin(), before.end(), old)) segments_.push_back(segment);
  }
  last_look_ = std::chrono::steady_clock::now();
  last_move_ = {};  // the first byte given looks for the PC
  return true;
}

void VtiPipe::close_handle() {
  if (!handle_) return;
  ticables_cable_close(handle_);
  ticables_handle_del(handle_);
  handle_ = nullptr;
  // The library stops at the first segment it cannot remove (one the PC
  // removed already) and leaves the others attached: they are let go here.
  for (const Segment& left : mapped_segments()) {
    const auto ours = [&](const Segment& segment) { return same_mapping(segment, left); };
    if (std::any_of(segments_.begin(), segments_.end(), ours)) shmdt(reinterpret_cast<const void*>(left.address));
  }
  segments_.clear();
}

VtiPipe::~VtiPipe() { close_handle(); }

bool VtiPipe::follow_pc() {
  last_look_ = std::chrono::steady_clock::now();
  const auto going = [](const Segment& segment) { return segment_state(segment.id).going; };
  if (!handle_ || std::any_of(segments_.begin(), segments_.end(), going)) {
    close_handle();
    std::string error;
    if (!open_handle(error)) return false;
  }
  const auto shared = [](const Segment& segment) { return segment_state(segment.id).shared; };
  if (!std::all_of(segments_.begin(), segments_.end(), shared)) {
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
