// Whole conversations with a virtual TI-92 from the PC's side, for the tests
// that run them against the in-process device and against calcwire-vcalc.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/pc_packets.h"

namespace lpt_test {

struct ReceivedVariable {
  std::string name;
  uint8_t type = 0;
  std::vector<uint8_t> bytes;  // the data packet's bytes after its four zeros
};

// The PC's receive job: answers each header with ACK and CTS and each data
// packet with ACK until the end of transmission, which it acknowledges.
// Checks every packet's form on the way; nullopt when the calculator stopped.
inline std::optional<std::vector<ReceivedVariable>> receive_job(PcPackets& link) {
  std::vector<ReceivedVariable> got;
  std::optional<ReceivedVariable> announced;
  for (;;) {
    const auto p = link.receive_packet();
    if (!p) return std::nullopt;
    EXPECT_EQ(p->machine, 0x89);
    switch (p->command) {
      case 0x06: {
        EXPECT_EQ(p->checksum, sum16(p->data));
        if (p->data.size() < 6 || p->data.size() != 6u + p->data[5]) {
          ADD_FAILURE() << "header of " << p->data.size() << " bytes";
          return std::nullopt;
        }
        announced = ReceivedVariable{std::string(p->data.begin() + 6, p->data.end()), p->data[4], {}};
        const uint32_t length = p->data[0] | (p->data[1] << 8) | (p->data[2] << 16) | (uint32_t(p->data[3]) << 24);
        announced->bytes.resize(length);  // the announced length, checked against the data below
        if (!link.send(pc_short(0x56)) || !link.send(pc_short(0x09))) return std::nullopt;
        break;
      }
      case 0x56:
        EXPECT_EQ(p->length, 0);
        break;
      case 0x15: {
        EXPECT_EQ(p->checksum, sum16(p->data));
        if (!announced || p->data.size() < 4) {
          ADD_FAILURE() << "data without a header";
          return std::nullopt;
        }
        EXPECT_EQ(std::vector<uint8_t>(p->data.begin(), p->data.begin() + 4), std::vector<uint8_t>(4, 0));
        EXPECT_EQ(p->data.size(), announced->bytes.size() + 4) << announced->name;
        announced->bytes.assign(p->data.begin() + 4, p->data.end());
        got.push_back(*announced);
        announced.reset();
        if (!link.send(pc_short(0x56))) return std::nullopt;
        break;
      }
      case 0x92:
        EXPECT_EQ(p->length, 0);
        if (!link.send(pc_short(0x56))) return std::nullopt;
        return got;
      default:
        ADD_FAILURE() << "unexpected command " << int(p->command);
        return std::nullopt;
    }
  }
}

// The PC's send job for one variable, the calculator accepting it: header,
// ACK and CTS back, ACK, data, ACK back. False at the first surprise.
inline bool send_variable(PcPackets& link, const std::string& name, uint8_t type, const std::vector<uint8_t>& bytes) {
  return link.send(pc_header(name, type, static_cast<uint32_t>(bytes.size()))) &&
         link.receive_exactly({0x89, 0x56, 0x00, 0x00}) && link.receive_exactly({0x89, 0x09, 0x00, 0x00}) &&
         link.send(pc_short(0x56)) && link.send(pc_data(bytes)) && link.receive_exactly({0x89, 0x56, 0x00, 0x00});
}

// The PC's screen request: ACK, the display as a data packet, ACK from the PC.
inline std::optional<std::vector<uint8_t>> screen_job(PcPackets& link) {
  if (!link.send(pc_short(0x6D)) || !link.receive_exactly({0x89, 0x56, 0x00, 0x00})) return std::nullopt;
  const auto p = link.receive_packet();
  if (!p) return std::nullopt;
  EXPECT_EQ(std::vector<uint8_t>(p->wire.begin(), p->wire.begin() + 4), (std::vector<uint8_t>{0x89, 0x15, 0x00, 0x0F}));
  EXPECT_EQ(p->checksum, sum16(p->data));
  if (!link.send(pc_short(0x56))) return std::nullopt;
  return p->data;
}

}  // namespace lpt_test
