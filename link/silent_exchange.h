// The steps the silent dialogues share: the PC's request packets, the
// calculator's replies read whole, and what a dialogue tells its listener
// as it goes and when it ends.
#pragma once

#include <cstdint>
#include <string>

#include "link/model.h"
#include "link/packet.h"
#include "link/report.h"
#include "link/silent.h"
#include "link/variable_header.h"

namespace silent {

// A packet read from the calculator, its data freed with it.
struct Reply {
  tPacket packet{};
  Reply() = default;
  ~Reply();
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;

  uint8_t command() const { return packet.command; }
  bool checksum_good() const;
  // A header's L (32 bits), type and name; empty or 0 where it has none.
  uint32_t header_length() const;
  uint8_t header_type() const;
  std::string header_name() const;
  // The header as the model spoken to lays it out, every length checked.
  base::Result<VariableHeader> header() const;
};

// The progress bar goes away however the dialogue ends.
struct ProgressBarCleared {
  ProgressBarCleared();
  ~ProgressBarCleared();
  ProgressBarCleared(const ProgressBarCleared&) = delete;
  ProgressBarCleared& operator=(const ProgressBarCleared&) = delete;
};

// A dialogue's listener, in place for the packet layer's progress for as
// long as the dialogue runs. What the wire reports comes through it on its
// way to the face, so that a dialogue ended by a broken cable knows it.
class Telling final : public report::Listener {
 public:
  explicit Telling(report::Listener& listener, uint64_t total = 0);
  Telling(const Telling&) = delete;
  Telling& operator=(const Telling&) = delete;

  void progress(uint64_t done, uint64_t total) override;
  void event(const report::Event& event) override;

  void tell(report::EventKind kind, const report::Variable& variable = {}, const std::string& detail = {});
  // The total of the progress becomes known.
  void set_total(uint64_t total) { listening_.set_total(total); }

  // The end of a dialogue that failed: the event told (the message its
  // detail), the result returned.
  SilentResult failed(base::ErrorKind kind, report::EventKind event, const report::Variable& variable,
                      const std::string& message);
  // ESC, or a cable the wire found broken: the link is let go.
  SilentResult aborted(const report::Variable& variable = {});
  SilentResult bad_answer(const Reply& reply, const report::Variable& variable = {});
  // `what` arrived damaged, or the calculator says it did.
  SilentResult damaged(const report::Variable& variable, const std::string& what, bool on_the_calculator);

 private:
  report::Listener& listener_;
  bool link_lost_ = false;
  std::string break_;  // the port's word for it
  report::Listening listening_;
};

// Reads the next packet; false after ESC, and for a packet of another
// machine ID than the model spoken to sends (the dialogue's aborted() then
// ends it with other_model_answer's line).
bool read(Reply& reply);
// Reads packets until one that is not an acknowledgement; false as read().
bool read_past_acks(Reply& reply);
// Reads one packet that must be an acknowledgement. False as read(), or
// when it is anything else (`reply` then holds it).
bool read_ack(Reply& reply);

// Sends a packet with a header's data as the model spoken to lays it out.
// False after ESC.
bool send_header(uint8_t command, uint32_t length, uint8_t type, const std::string& name,
                 HeaderEnd end = HeaderEnd::padded);
// Sends ACK or CTS; false after ESC.
bool send_short(uint8_t command);

// The data bytes of a header packet naming `name`, as the packet layer counts them.
inline uint64_t header_bytes(const std::string& name) {
  return 6 + (name.size() < kHeaderNameMax ? name.size() : kHeaderNameMax) + spoken_to().header_tail;
}

// The variable "folder\name" (or a name in the current folder) as the report names it.
report::Variable variable_of(const std::string& name, uint8_t type = 0, uint32_t bytes = 0);

}  // namespace silent
