// A packet as get_packet leaves it for the receive: data in a buffer with
// slack behind it.
#pragma once

#include <cstdint>
#include <vector>

#include "link/packet.h"

namespace test {

// Everything past its data (the slack and beyond) is a marker byte, so that
// a reader of the buffer past the data shows.
class ReceivedPacket {
 public:
  static constexpr uint8_t kPastData = 0xEE;

  ReceivedPacket(uint8_t command, const std::vector<uint8_t>& data) : buffer_(data) {
    buffer_.resize(data.size() + PACKET_SLACK + 256, kPastData);
    packet_ = tPacket{CALC_ID, command, uint16_t(data.size()), buffer_.data(), 0};
  }
  tPacket* get() { return &packet_; }

 private:
  std::vector<uint8_t> buffer_;
  tPacket packet_;
};

}  // namespace test
