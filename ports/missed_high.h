// The PC end's view of the calculator's lines when the PC may look too seldom
// to see every level. Where the direction of transfer turns, the calculator can
// release its acknowledgement and pull the same line for its next bit between
// two of the PC's reads; the PC, waiting for that line to go high, would then
// wait for ever. The calculator's change count gives it away: once the PC has
// seen a line low, a count that has moved by two or more while the line reads
// low again means it went high in between, and the next read reports it high,
// once.
#pragma once

#include <cstdint>

namespace ports {

class MissedHighWatch {
 public:
  // Takes one look at the calculator's pulls and change count; returns the
  // pulls the PC should see.
  uint8_t visible_pulls(uint8_t calc_pulls, uint8_t calc_changes) {
    uint8_t visible = calc_pulls;
    for (int i = 0; i < 2; ++i) {
      const uint8_t line = static_cast<uint8_t>(1u << i);
      if (!(calc_pulls & line)) {
        seen_low_ = static_cast<uint8_t>(seen_low_ & ~line);
      } else if (!(seen_low_ & line)) {
        seen_low_ = static_cast<uint8_t>(seen_low_ | line);
        seen_at_[i] = calc_changes;
      } else if (static_cast<uint8_t>(calc_changes - seen_at_[i]) >= 2) {
        visible = static_cast<uint8_t>(visible & ~line);
        seen_at_[i] = calc_changes;  // the new pull counts as seen from now on
      }
    }
    return visible;
  }

 private:
  uint8_t seen_low_ = 0;
  uint8_t seen_at_[2] = {0, 0};
};

}  // namespace ports
