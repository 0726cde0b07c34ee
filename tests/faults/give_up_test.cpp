// The virtual TI-92 gives up on a PC that leaves it waiting in the middle of
// an exchange: after the silence it releases its lines and starts over, as a
// real one does, so that a PC that pressed ESC finds a calculator at rest.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ports/virtual_device.h"
#include "tests/support/pc_handshake.h"
#include "tests/support/pc_packets.h"
#include "tests/support/ti92_exchange.h"
#include "vcalc/samples.h"

namespace faults {
namespace {

using std::chrono::milliseconds;
constexpr uint8_t kBothHigh = platform::lpt::kStatusD0High | platform::lpt::kStatusD1High;
constexpr milliseconds kLimit{100};

class GiveUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device.calculator().set_give_up_after(kLimit);
    device.write_data(3);
  }
  // The PC listens until the calculator starts its first bit (it pulls a line).
  bool listen_until_a_bit_starts() {
    for (int reads = 0; reads < 10000; ++reads) {
      if (device.read_status() != kBothHigh) return true;
    }
    return false;
  }
  // The silence being tested: a span of time in which the PC does nothing.
  static void stay_silent(milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(milliseconds(5));
  }
  uint64_t give_ups() { return device.ti92()->counters().give_ups; }

  ports::VirtualDevice device;
};

TEST_F(GiveUpTest, AfterALongSilenceTheCalculatorLetsGoOfItsLine) {
  ASSERT_TRUE(listen_until_a_bit_starts());
  stay_silent(kLimit + milliseconds(50));
  device.write_data(3);  // the PC is back, with both lines released
  device.read_status();  // one look late
  EXPECT_EQ(device.read_status(), kBothHigh);
  EXPECT_EQ(give_ups(), 1u);
}

TEST_F(GiveUpTest, APcThatAnswersInTimeKeepsTheExchange) {
  ASSERT_TRUE(listen_until_a_bit_starts());
  device.write_data(3);
  EXPECT_NE(device.read_status(), kBothHigh) << "the bit is still out, waiting for the acknowledgement";
  EXPECT_EQ(give_ups(), 0u);
}

TEST_F(GiveUpTest, AnIdleCalculatorNeverGivesUp) {
  stay_silent(kLimit + milliseconds(50));
  device.write_data(3);
  ASSERT_TRUE(listen_until_a_bit_starts()) << "it still sends when the PC listens";
  EXPECT_EQ(give_ups(), 0u);
}

// A PC that goes silent holding a line (its acknowledgement of the
// calculator's first bit) and lets go of it only later: the line belongs to the
// exchange the calculator gave up, not to a new packet from the PC, so the
// receive that follows gets the whole sending from its first byte.
TEST_F(GiveUpTest, ALineThePcStillHoldsAfterTheSilenceIsNotTakenForANewBit) {
  device.ti92()->memory().clear();
  ASSERT_TRUE(device.ti92()->memory().store(vcalc::sample_variables().front()));
  ASSERT_TRUE(listen_until_a_bit_starts());
  const uint8_t bit_start = device.read_status();
  device.write_data(bit_start == platform::lpt::kStatusD1High ? 1 : 2);  // the acknowledgement
  stay_silent(kLimit + milliseconds(50));
  device.read_status();  // the calculator gives up at this look
  EXPECT_EQ(give_ups(), 1u);
  device.write_data(3);  // the PC lets go at last, and listens

  lpt_test::PcHandshake pc(device);
  lpt_test::PcPackets link(pc);
  const auto received = lpt_test::receive_job(link);
  ASSERT_TRUE(received) << "the calculator took the held line for a bit of a packet";
  ASSERT_EQ(received->size(), 1u);
  EXPECT_EQ((*received)[0].bytes, vcalc::sample_variables().front().bytes);
  EXPECT_EQ(give_ups(), 1u);
}

}  // namespace
}  // namespace faults
