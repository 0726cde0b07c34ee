// What the receive and the send return: how they ended, and what moved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "link/report.h"

namespace transfer {

struct Result {
  // Done, to the end of transmission; or how it stopped: kSystem the file
  // could not be created or opened, kFormat a send's file is no group file,
  // kIncomplete the file could not be written or ended early, kAborted ESC or
  // Ctrl-C, kLink the cable broke (the message is the port's word for it) or
  // the calculator reported a damaged packet.
  base::Result<void> end;
  std::vector<report::Variable> moved;    // received and kept, or sent and acknowledged, in order
  std::vector<report::Variable> refused;  // refused by the calculator
  std::vector<report::Variable> skipped;  // neither stored nor sent, for a reason of the file's

  // The bytes of the variables that moved.
  uint64_t bytes() const;
};

// Stands between a transfer and its caller's listener while the transfer
// runs: everything is passed on, and what the wire and the packet layer told
// is kept for the result.
class Relay : public report::Listener {
 public:
  explicit Relay(report::Listener& to) : to_(to) {}
  void progress(uint64_t done, uint64_t total) override { to_.progress(done, total); }
  void event(const report::Event& event) override;

  // How a transfer ended that ESC, a broken cable or a checksum error stopped
  // (abortcode set); done when none did.
  base::Result<void> stop() const;

 private:
  report::Listener& to_;
  bool link_lost_ = false;
  std::string link_fault_;
};

}  // namespace transfer
