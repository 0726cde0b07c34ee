#include "vcalc/packet.h"

namespace vcalc {

bool carries_data(uint8_t cmd) {
  switch (cmd) {
    case command::kAck:
    case command::kCts:
    case command::kEot:
    case command::kErr:
    case command::kRdy:
    case command::kScr:
    case command::kCont:
      return false;
    default:
      return true;
  }
}

uint16_t checksum_of(std::span<const uint8_t> bytes) {
  uint16_t sum = 0;
  for (uint8_t byte : bytes) sum = static_cast<uint16_t>(sum + byte);
  return sum;
}

std::vector<uint8_t> calc_short_packet(uint8_t cmd, uint16_t length, uint8_t machine) {
  return {machine, cmd, static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
}

std::vector<uint8_t> calc_packet(uint8_t cmd, std::span<const uint8_t> data, uint8_t machine) {
  if (!carries_data(cmd) || data.empty()) return calc_short_packet(cmd, 0, machine);
  const auto length = static_cast<uint16_t>(data.size() > 0xFFFF ? 0xFFFF : data.size());
  std::vector<uint8_t> bytes = calc_short_packet(cmd, length, machine);
  bytes.insert(bytes.end(), data.begin(), data.begin() + length);
  const uint16_t sum = checksum_of(data.first(length));
  bytes.push_back(static_cast<uint8_t>(sum & 0xFF));
  bytes.push_back(static_cast<uint8_t>(sum >> 8));
  return bytes;
}

std::vector<uint8_t> header_data(uint32_t length, uint8_t type, const std::string& name, std::size_t tail) {
  std::vector<uint8_t> data;
  data.reserve(6 + name.size() + tail);
  for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<uint8_t>(length >> shift));
  data.push_back(type);
  data.push_back(static_cast<uint8_t>(name.size()));
  for (char c : name) data.push_back(static_cast<uint8_t>(c));
  data.resize(data.size() + tail, 0);
  return data;
}

}  // namespace vcalc
