#include "ticables/vti_segments.h"

#include <sys/shm.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace ticables_support {

namespace {

bool same_mapping(const Segment& a, const Segment& b) { return a.address == b.address && a.id == b.id; }

bool contains(const std::vector<Segment>& segments, const Segment& one) {
  return std::any_of(segments.begin(), segments.end(), [&](const Segment& s) { return same_mapping(s, one); });
}

struct SegmentState {
  bool going;
  bool shared;
};

SegmentState segment_state(int id) {
  shmid_ds status{};
  if (shmctl(id, IPC_STAT, &status) != 0) return {true, false};
  return {(status.shm_perm.mode & SHM_DEST) != 0, status.shm_nattch >= 2};
}

}  // namespace

// /proc/self/maps names each mapping "/SYSV<key>", with the segment's id in
// the inode column.
std::vector<Segment> mapped_segments() {
  std::vector<Segment> found;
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

std::vector<Segment> attached_since(const std::vector<Segment>& before) {
  std::vector<Segment> added;
  for (const Segment& segment : mapped_segments()) {
    if (!contains(before, segment)) added.push_back(segment);
  }
  return added;
}

void detach_left(const std::vector<Segment>& ours) {
  for (const Segment& left : mapped_segments()) {
    if (contains(ours, left)) shmdt(reinterpret_cast<const void*>(left.address));
  }
}

bool any_going(const std::vector<Segment>& segments) {
  return std::any_of(segments.begin(), segments.end(), [](const Segment& s) { return segment_state(s.id).going; });
}

bool all_shared(const std::vector<Segment>& segments) {
  return std::all_of(segments.begin(), segments.end(), [](const Segment& s) { return segment_state(s.id).shared; });
}

}  // namespace ticables_support
