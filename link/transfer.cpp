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

base::Result<void> Relay::stop() const {
  using base::ErrorKind;
  if (link_lost_) return base::Error{ErrorKind::kLink, link_fault_};
  if (abortcode == 2) return base::Error{ErrorKind::kLink, "the calculator reported a damaged packet"};
  if (abortcode != 0) return base::Error{ErrorKind::kAborted, "stopped before the end"};
  return {};
}

}  // namespace transfer
