// The steps the silent dialogues share: the PC's request packets, the
// calculator's replies read whole, and the one-line reports of what went
// wrong.
#pragma once

#include <cstdint>
#include <string>

#include "link/packet.h"
#include "link/silent.h"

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
};

// The progress bar goes away however the dialogue ends.
struct ProgressBarCleared {
  ProgressBarCleared();
  ~ProgressBarCleared();
  ProgressBarCleared(const ProgressBarCleared&) = delete;
  ProgressBarCleared& operator=(const ProgressBarCleared&) = delete;
};

// Reads the next packet; false after ESC.
bool read(Reply& reply);
// Reads packets until one that is not an acknowledgement; false after ESC.
bool read_past_acks(Reply& reply);
// Reads one packet that must be an acknowledgement. False after ESC or when
// it is anything else (`reply` then holds it).
bool read_ack(Reply& reply);

// Sends a packet with a header's data: L in 32 bits, the type, the name.
// False after ESC.
bool send_header(uint8_t command, uint32_t length, uint8_t type, const std::string& name);
// Sends ACK or CTS; false after ESC.
bool send_short(uint8_t command);

// "folder\name" for a name given with or without its folder.
std::string full_path(const std::string& name);

// The lines of the failures, each indented by four blanks; each returns its result.
SilentResult aborted();
SilentResult bad_answer(const Reply& reply);
SilentResult checksum_error(const std::string& name);

}  // namespace silent
