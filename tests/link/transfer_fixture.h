// What the receive and send tests share: the keys a user types whenever a job
// waits (tests/support/key_waits.h), the calculator's packets as bytes, group
// files built from the format alone, and the port.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "link/packet.h"
#include "link/wire.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "platform/headless.h"
#include "ports/virtual_device.h"
#include "tests/files/groupfile_fixture.h"
#include "tests/link/fake_calculator.h"
#include "tests/support/key_waits.h"
#include "tests/support/lpt1.h"
#include "tests/support/temp_dir.h"
#include "vcalc/variable.h"

namespace test {

// Status reads in a row without the scripted calculator moving before it
// presses ESC; a working exchange never needs more than a few.
constexpr int kStuckReads = 2000;

// --- The calculator's side as bytes ----------------------------------------

inline uint16_t sum_of(const Bytes& bytes) {
  uint16_t sum = 0;
  for (uint8_t b : bytes) sum = uint16_t(sum + b);
  return sum;
}

// A packet with data: machine id, command, length, data, checksum.
inline Bytes packet_bytes(uint8_t machine, uint8_t command, const Bytes& data) {
  return Bytes{machine, command} + word(uint16_t(data.size())) + data + word(sum_of(data));
}
inline Bytes calc_packet(uint8_t command, const Bytes& data) { return packet_bytes(CALC_ID, command, data); }
inline Bytes calc_short(uint8_t command) { return {CALC_ID, command, 0, 0}; }

inline const Bytes kPcAck = {PC_ID, CMD_ACK, 0, 0};
inline const Bytes kPcAskForData = {PC_ID, CMD_ASKFORDATA, 0, 0};

// --- Group files from the format alone ---------------------------------------

// A group file put together entry by entry, with its checksum and byte count
// worked out from the layout: per header the values n + 4, both bytes of the
// stored packet length, type, n, the first name byte and both bytes of L; per
// data every stored byte.
class GroupImage {
 public:
  explicit GroupImage(const std::string& description) : head_(signature() + text_bytes(description)) {}

  GroupImage& header(const std::string& name, uint8_t type, uint16_t varlen) {
    const auto n = uint8_t(name.size());
    const uint16_t stored_length = uint16_t(n + 6);
    Bytes entry = Bytes{uint8_t(n + 4)} + word(stored_length) + Bytes{type, n} + text_bytes(name) + word(varlen);
    entries_ = entries_ + entry;
    sum_ = uint16_t(sum_ + uint8_t(n + 4) + (stored_length & 0xFF) + (stored_length >> 8) + type + n +
                    (n ? uint8_t(name[0]) : 0) + (varlen & 0xFF) + (varlen >> 8));
    count_ = uint16_t(count_ + n + 8);
    return *this;
  }
  GroupImage& data(const Bytes& stored) {
    entries_ = entries_ + stored;
    sum_ = uint16_t(sum_ + sum_of(stored));
    count_ = uint16_t(count_ + stored.size());
    return *this;
  }
  // A variable as a receive stores it: its bytes after the first, then the
  // byte from past the data packet, which the receive stores as 0.
  GroupImage& variable(const vcalc::Variable& v) {
    header(v.path(), v.type, uint16_t(v.length()));
    Bytes stored(v.bytes.begin() + 1, v.bytes.end());
    stored.push_back(0);
    return data(stored);
  }

  Bytes bytes() const { return head_ + word(count_) + entries_ + word(sum_); }

 private:
  Bytes head_;
  Bytes entries_;
  uint16_t sum_ = 0;
  uint16_t count_ = 0;
};

// --- The status window --------------------------------------------------------

// The text rows of the receive's and the send's status window (inside the
// frame, below the title), the character 0 as the blank it looks like,
// without their trailing blanks.
inline std::vector<std::string> status_rows(const ScreenCopy& screen) {
  std::vector<std::string> rows;
  for (int y = 5; y <= 22; ++y) {
    std::string row = screen.Row(y, 6, 64);
    for (char& c : row) c = c ? c : ' ';
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

// The rows that are messages about the transfer: those indented by four blanks.
inline std::vector<std::string> message_rows(const ScreenCopy& screen) {
  std::vector<std::string> messages;
  for (const std::string& row : status_rows(screen)) {
    if (row.size() > 4 && row.compare(0, 4, "    ") == 0) messages.push_back(row);
  }
  return messages;
}

// --- The port --------------------------------------------------------------

// Puts a device behind LPT1 and points the link at it; empties the slot again.
class Port {
 public:
  Port() = default;
  ~Port() {
    platform::attach_lpt(0, nullptr);
    platform::discard_keys();
  }
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  FakeCalculator& fake() {
    auto device = std::make_unique<FakeCalculator>();
    FakeCalculator& calc = *device;
    calc.esc_when_stuck(kStuckReads);
    attach(std::move(device));
    return calc;
  }
  ports::VirtualDevice& virtual_ti92() {
    auto device = std::make_unique<ports::VirtualDevice>();
    ports::VirtualDevice& calc = *device;
    attach(std::move(device));
    return calc;
  }

 private:
  static void attach(std::unique_ptr<platform::lpt::Device> device) {
    test::plug_in(std::move(device));
    totaltime = 0;
    abortcode = 0;
  }
};

}  // namespace test
