#include "vcalc/packet.h"

#include <gtest/gtest.h>

#include <vector>

#include "vcalc/ti92.h"

namespace {

TEST(Packet, OnlyTheShortCommandsNeverCarryData) {
  for (uint8_t cmd : {0x56, 0x09, 0x92, 0x5A, 0x68, 0x6D}) EXPECT_FALSE(vcalc::carries_data(cmd)) << int(cmd);
  for (uint8_t cmd : {0x06, 0x15, 0x36, 0x00, 0x77, 0xFF}) EXPECT_TRUE(vcalc::carries_data(cmd)) << int(cmd);
}

TEST(Packet, ChecksumIsTheByteSumIn16Bits) {
  EXPECT_EQ(vcalc::checksum_of(std::vector<uint8_t>(300, 0xFF)), (300 * 255) & 0xFFFF);
  EXPECT_EQ(vcalc::checksum_of(std::vector<uint8_t>(258, 0xFF)), 0x00FE);
  EXPECT_EQ(vcalc::checksum_of({}), 0);
}

TEST(Packet, CalculatorPacketsOnTheWire) {
  struct Case {
    uint8_t command;
    std::vector<uint8_t> data;
    std::vector<uint8_t> wire;
  };
  const Case cases[] = {
      {0x06,
       {0x2C, 0x01, 0x00, 0x00, 0x0C, 0x03, 'a', 'b', 'c'},
       {0x89, 0x06, 0x09, 0x00, 0x2C, 0x01, 0x00, 0x00, 0x0C, 0x03, 'a', 'b', 'c', 0x62, 0x01}},
      {0x56, {1, 2, 3}, {0x89, 0x56, 0x00, 0x00}},
      {0x15, {}, {0x89, 0x15, 0x00, 0x00}},
      {0x36, {0x05, 0x00, 0x01, 0x00, 0x00}, {0x89, 0x36, 0x05, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x06, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(vcalc::calc_packet(c.command, c.data), c.wire) << int(c.command);
  EXPECT_EQ(vcalc::calc_short_packet(0x92, 300), (std::vector<uint8_t>{0x89, 0x92, 0x2C, 0x01}));
  EXPECT_EQ(vcalc::Ti92::skip_packet(), cases[3].wire);
}

TEST(Packet, ChecksumGoodComparesWhatArrived) {
  vcalc::Packet p{0x09, 0x15, 3, {1, 2, 3}, 6};
  EXPECT_TRUE(p.checksum_good());
  p.checksum = 7;
  EXPECT_FALSE(p.checksum_good());
}

}  // namespace
