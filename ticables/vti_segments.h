// The System V shared memory segments a virtual link's open attaches. An end
// that closes its side removes the segments both ends share, and one that
// opens again makes new ones: an end that stays follows by watching its own.
#pragma once

#include <cstdint>
#include <vector>

namespace ticables_support {

// One segment as mapped into this process.
struct Segment {
  std::uintptr_t address;
  int id;
};

// Every System V segment mapped here now.
std::vector<Segment> mapped_segments();
// Those mapped now that were not in `before` (taken just ahead of an open).
std::vector<Segment> attached_since(const std::vector<Segment>& before);
// Lets go of those of `ours` that are still mapped: the library's close stops
// at the first segment it cannot remove (one the far end removed already).
void detach_left(const std::vector<Segment>& ours);
// Whether any of them is removed or marked to go when its last user leaves.
bool any_going(const std::vector<Segment>& segments);
// Whether another end has all of them attached too.
bool all_shared(const std::vector<Segment>& segments);

}  // namespace ticables_support
