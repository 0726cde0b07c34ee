#include "vcalc/wire.h"

#include <utility>

namespace vcalc {

void Wire::pull(uint8_t lines) {
  lines &= kBothLines;
  pulls_ = lines;
  end_.pull(lines);
}

bool Wire::holds(const Condition& condition) {
  switch (condition.kind) {
    case Condition::Kind::kPcPulls:
      seen_ = end_.pc();
      return (seen_.pulls & condition.lines) != 0;
    case Condition::Kind::kPcReleases:
      seen_ = end_.pc();
      return (seen_.pulls & condition.lines) == 0 ||
             static_cast<uint8_t>(seen_.changes - condition.changes) >= 2;
    case Condition::Kind::kPcListening:
      return end_.pc_listening();
    case Condition::Kind::kTime:
      return end_.now() >= condition.until;
    case Condition::Kind::kNever:
      return false;
    case Condition::Kind::kPcPullsOrListening:
      seen_ = end_.pc();
      if (seen_.pulls != 0) return true;
      return (condition.gate == nullptr || condition.gate->load(std::memory_order_relaxed)) &&
             end_.pc_listening();
    case Condition::Kind::kPcPullsOrWrites:
      seen_ = end_.pc();
      return seen_.pulls != 0 || end_.pc_writes() != condition.writes;
  }
  return false;
}

bool Wire::resume_if_ready() {
  if (!parked_ || !holds(awaited_)) return false;
  std::exchange(parked_, {}).resume();
  return true;
}

Task<void> Wire::send_bits(uint8_t value, int count) {
  for (int bit = 0; bit < count; ++bit, value >>= 1) {
    const uint8_t mine = (value & 1) ? kD0Line : kD1Line;
    const uint8_t ack = mine ^ kBothLines;
    pull(mine);
    const PcEnd acknowledged = co_await pc_pulls(ack);
    pull(0);
    co_await pc_releases(ack, acknowledged.changes);
  }
}

Task<uint8_t> Wire::receive_bits(int count) {
  uint8_t value = 0;
  for (int bit = 0; bit < count; ++bit) {
    const PcEnd start = co_await pc_pulls(kBothLines);
    // D0 alone is a 1 bit; D1, or both lines at once, a 0 bit.
    const bool one = start.pulls == kD0Line;
    const uint8_t theirs = one ? kD0Line : kD1Line;
    if (one) value = static_cast<uint8_t>(value | (1u << bit));
    pull(theirs ^ kBothLines);
    co_await pc_releases(theirs, start.changes);
    pull(0);
  }
  co_return value;
}

Task<void> Wire::send_byte(uint8_t value) {
  co_await send_bits(value, 8);
  if (record_) record_->add(WireRecord::Direction::kToPc, value);
}

Task<uint8_t> Wire::receive_byte() {
  const uint8_t value = co_await receive_bits(8);
  if (record_) record_->add(WireRecord::Direction::kFromPc, value);
  co_return value;
}

}  // namespace vcalc
