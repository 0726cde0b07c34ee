#include "ports/virtual_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/pc_handshake.h"
#include "vcalc/script.h"

namespace {

using platform::lpt::kStatusD0High;
using platform::lpt::kStatusD1High;
using ports::VirtualDevice;
using lpt_test::PcHandshake;

constexpr uint8_t kIdle = kStatusD0High | kStatusD1High;

std::vector<uint8_t> every_byte_value() {
  std::vector<uint8_t> bytes;
  for (int v = 0; v < 256; ++v) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

class VirtualDeviceTest : public ::testing::Test {
 protected:
  VirtualDevice device;
  PcHandshake pc{device};
};

TEST_F(VirtualDeviceTest, StartsAsATi92) { EXPECT_NE(device.ti92(), nullptr); }

TEST_F(VirtualDeviceTest, CalculatorWithoutBehaviourLeavesBothLinesHighAndFollowsThePcsPulls) {
  device.calculator().set_behaviour(nullptr);
  EXPECT_EQ(device.ti92(), nullptr);
  EXPECT_EQ(device.read_status(), kIdle);
  device.write_data(2);
  EXPECT_EQ(device.read_status(), kStatusD1High);
  device.write_data(1);
  EXPECT_EQ(device.read_status(), kStatusD0High);
  device.write_data(0);
  EXPECT_EQ(device.read_status(), 0);
  device.write_data(3);
  EXPECT_EQ(device.read_status(), kIdle);
}

TEST_F(VirtualDeviceTest, CalculatorReceivesEveryByteValue) {
  auto& script = device.calculator().emplace_behaviour<vcalc::Script>();
  script.receive(256);
  for (uint8_t byte : every_byte_value()) ASSERT_TRUE(pc.put(byte)) << "stuck sending " << int(byte);
  EXPECT_TRUE(device.calculator().finished());
  EXPECT_EQ(script.received(), every_byte_value());
  EXPECT_EQ(device.read_status(), kIdle);
}

TEST_F(VirtualDeviceTest, CalculatorSendsEveryByteValue) {
  device.calculator().emplace_behaviour<vcalc::Script>().send(every_byte_value());
  std::vector<uint8_t> got;
  for (int i = 0; i < 256; ++i) {
    const auto byte = pc.get();
    ASSERT_TRUE(byte.has_value()) << "stuck receiving byte " << i;
    got.push_back(*byte);
  }
  EXPECT_EQ(got, every_byte_value());
  EXPECT_TRUE(device.calculator().finished());
}

// Every byte turns the direction twice, where one end releases a line and
// pulls it again for its next bit before the other end has looked.
TEST_F(VirtualDeviceTest, EchoSurvivesEveryTurnOfDirection) {
  auto& script = device.calculator().emplace_behaviour<vcalc::Script>();
  script.echo(256);
  for (uint8_t byte : every_byte_value()) {
    ASSERT_TRUE(pc.put(byte)) << "stuck sending " << int(byte);
    const auto back = pc.get();
    ASSERT_TRUE(back.has_value()) << "stuck receiving the echo of " << int(byte);
    EXPECT_EQ(*back, byte);
  }
  EXPECT_TRUE(device.calculator().finished());
}

TEST_F(VirtualDeviceTest, SendingCalculatorWaitsUntilThePcListens) {
  device.calculator().emplace_behaviour<vcalc::Script>().wait_until_listening().send({0x01});
  device.write_data(3);
  for (uint32_t poll = 1; poll < VirtualDevice::kListeningPolls; ++poll) {
    ASSERT_EQ(device.read_status(), kIdle) << "started at poll " << poll;
  }
  // A write starts the count again.
  device.write_data(3);
  for (uint32_t poll = 1; poll < VirtualDevice::kListeningPolls; ++poll) {
    ASSERT_EQ(device.read_status(), kIdle) << "started at poll " << poll << " after a write";
  }
  // The 64th poll without a write: the calculator starts its first bit (a 1:
  // D0 low), which the PC sees at its next look.
  EXPECT_EQ(device.read_status(), kIdle);
  EXPECT_EQ(device.read_status(), kStatusD1High);
  EXPECT_EQ(pc.get(), std::optional<uint8_t>(0x01));
}

TEST_F(VirtualDeviceTest, CalculatorPullingALineIsNotListening) {
  device.calculator().emplace_behaviour<vcalc::Script>().wait_until_listening().send({0x00});
  device.write_data(2);  // the PC holds D0 low and polls
  for (uint32_t poll = 0; poll < 4 * VirtualDevice::kListeningPolls; ++poll) {
    ASSERT_EQ(device.read_status(), kStatusD1High);
  }
}

TEST_F(VirtualDeviceTest, CalculatorThatStopsReceivingMidByteNeverAcknowledges) {
  auto& script = device.calculator().emplace_behaviour<vcalc::Script>();
  script.stop_receiving_after(3);
  // 0b101 in the first three bits; the fourth is never acknowledged.
  EXPECT_FALSE(pc.put(0xF5));
  EXPECT_EQ(script.received_bits(), 0x05);
  EXPECT_EQ(device.read_status(), kStatusD0High) << "only the PC's own D1 pull for the fourth bit";
}

TEST_F(VirtualDeviceTest, CalculatorThatStopsSendingMidByteLeavesTheLinesReleased) {
  device.calculator().emplace_behaviour<vcalc::Script>().stop_sending_after(0xFF, 5);
  EXPECT_FALSE(pc.get().has_value());
  EXPECT_EQ(device.read_status(), kIdle);
}

TEST_F(VirtualDeviceTest, BothLinesHeldLowForAWhileThenReleased) {
  device.calculator().emplace_behaviour<vcalc::Script>().hold_both_low(100).send({0x80});
  device.read_status();
  EXPECT_EQ(device.read_status(), 0);
  // The hold is measured in port accesses; the status goes back once it ends.
  ASSERT_TRUE(pc.wait_for(kIdle, kIdle));
  EXPECT_EQ(pc.get(), std::optional<uint8_t>(0x80));
}

// A wait on the PC side then always turns at least once, and looks at the
// keyboard as it would against a real calculator.
TEST_F(VirtualDeviceTest, TheCalculatorAnswersAtThePcsNextLook) {
  device.calculator().emplace_behaviour<vcalc::Script>().receive(1);
  device.read_status();
  device.write_data(2);  // a 1 bit on D0
  EXPECT_EQ(device.read_status(), 0x10);  // only the PC's own pull so far
  EXPECT_EQ(device.read_status(), 0x00);  // now the calculator's acknowledgement on D1
  device.write_data(3);
  EXPECT_EQ(device.read_status(), 0x20);  // its acknowledgement, one look late
  EXPECT_EQ(device.read_status(), 0x30);
}

TEST_F(VirtualDeviceTest, NewBehaviourReleasesWhatTheOldOneHeld) {
  device.calculator().emplace_behaviour<vcalc::Script>().hold_both_low(1'000'000);
  device.read_status();  // the PC sees the calculator one look late
  EXPECT_EQ(device.read_status(), 0);
  auto& script = device.calculator().emplace_behaviour<vcalc::Script>();
  script.receive(1);
  device.read_status();
  EXPECT_EQ(device.read_status(), kIdle);
  ASSERT_TRUE(pc.put(0x5A));
  EXPECT_EQ(script.received(), std::vector<uint8_t>{0x5A});
}

}  // namespace
