#include "link/transfer.h"

#include "link/wire.h"

namespace transfer {

uint64_t Result::bytes() const {
  uint64_t total = 0;
  for (const report::Variable& variable : moved) total += variable.bytes;
  return total;
}

void Relay::event(const report::Event& event) {
  if (event.kind == report::EventKind::link_lost) {
    link_lost_ = true;
    link_fault_ = event.detail;
  }
  to_.event(event);
}

Ending Relay::stop() const {
  if (link_lost_) return {End::link_lost, link_fault_};
  if (abortcode == 2) return {End::checksum_error, {}};
  if (abortcode != 0) return {End::aborted, {}};
  return {};
}

}  // namespace transfer
