// The PC's end of the calculator's packets for device tests, on top of the bare
// handshake: written here from the PC's side, sharing nothing with the
// calculator's code. Every packet that goes either way is noted in a
// transcript, so two runs of the same conversation can be compared.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/pc_handshake.h"

namespace lpt_test {

struct ReceivedPacket {
  uint8_t machine = 0;
  uint8_t command = 0;
  uint16_t length = 0;
  std::vector<uint8_t> data;
  uint16_t checksum = 0;
  std::vector<uint8_t> wire;  // every byte as it came
};

inline uint16_t sum16(const std::vector<uint8_t>& bytes) {
  uint16_t sum = 0;
  for (uint8_t b : bytes) sum = static_cast<uint16_t>(sum + b);
  return sum;
}

// The four bytes of a packet without data from the PC.
inline std::vector<uint8_t> pc_short(uint8_t command, uint16_t length = 0) {
  return {0x09, command, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
}

// A packet with data from the PC; `checksum_delta` spoils its checksum.
inline std::vector<uint8_t> pc_packet(uint8_t command, const std::vector<uint8_t>& data, int checksum_delta = 0) {
  std::vector<uint8_t> bytes = pc_short(command, static_cast<uint16_t>(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
  const auto sum = static_cast<uint16_t>(sum16(data) + checksum_delta);
  bytes.push_back(static_cast<uint8_t>(sum));
  bytes.push_back(static_cast<uint8_t>(sum >> 8));
  return bytes;
}

// A variable header from the PC: L (32 bits), type, name length, name.
inline std::vector<uint8_t> pc_header(const std::string& name, uint8_t type, uint32_t length) {
  std::vector<uint8_t> data{static_cast<uint8_t>(length),
                            static_cast<uint8_t>(length >> 8),
                            static_cast<uint8_t>(length >> 16),
                            static_cast<uint8_t>(length >> 24),
                            type,
                            static_cast<uint8_t>(name.size())};
  data.insert(data.end(), name.begin(), name.end());
  return pc_packet(0x06, data);
}

// A data packet from the PC: four zeros, then the variable's bytes.
inline std::vector<uint8_t> pc_data(const std::vector<uint8_t>& variable, int checksum_delta = 0) {
  std::vector<uint8_t> data(4, 0);
  data.insert(data.end(), variable.begin(), variable.end());
  return pc_packet(0x15, data, checksum_delta);
}

class PcPackets {
 public:
  explicit PcPackets(PcHandshake& pc) : pc_(pc) {}

  bool send(const std::vector<uint8_t>& bytes) {
    note('>', bytes);
    for (uint8_t b : bytes) {
      if (!pc_.put(b)) return false;
    }
    return true;
  }

  std::optional<std::vector<uint8_t>> receive(std::size_t count) {
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i < count; ++i) {
      const auto b = pc_.get();
      if (!b) return std::nullopt;
      bytes.push_back(*b);
    }
    note('<', bytes);
    return bytes;
  }

  // A calculator's packet: the head, and for the commands with data the data
  // and the checksum.
  std::optional<ReceivedPacket> receive_packet() {
    const auto head = receive(4);
    if (!head) return std::nullopt;
    ReceivedPacket p;
    p.wire = *head;
    p.machine = (*head)[0];
    p.command = (*head)[1];
    p.length = static_cast<uint16_t>((*head)[2] | ((*head)[3] << 8));
    if (!is_short(p.command) && p.length > 0) {
      const auto rest = receive(p.length + 2u);
      if (!rest) return std::nullopt;
      p.data.assign(rest->begin(), rest->end() - 2);
      p.checksum = static_cast<uint16_t>((*rest)[p.length] | ((*rest)[p.length + 1] << 8));
      p.wire.insert(p.wire.end(), rest->begin(), rest->end());
    }
    return p;
  }

  // Exactly these bytes, as one packet or answer.
  bool receive_exactly(const std::vector<uint8_t>& expected) {
    const auto got = receive(expected.size());
    return got && *got == expected;
  }

  const std::vector<std::string>& transcript() const { return transcript_; }

 private:
  static bool is_short(uint8_t command) {
    switch (command) {
      case 0x56:
      case 0x09:
      case 0x92:
      case 0x5A:
      case 0x68:
      case 0x6D:
        return true;
      default:
        return false;
    }
  }

  void note(char direction, const std::vector<uint8_t>& bytes) {
    std::string line(1, direction);
    char hex[4];
    for (uint8_t b : bytes) {
      std::snprintf(hex, sizeof hex, " %02X", b);
      line += hex;
    }
    transcript_.push_back(line);
  }

  PcHandshake& pc_;
  std::vector<std::string> transcript_;
};

}  // namespace lpt_test
