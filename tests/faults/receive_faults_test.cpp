// A receive job against a calculator that misbehaves: it vanishes in the
// middle of a byte or a packet, sends a damaged byte, holds both lines low,
// floods the PC with commands it does not know or announces a huge length.
// Whatever happens the job ends (with ESC where the calculator went silent),
// no incomplete file is left, and the next transfer works.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/getvar.h"
#include "tests/faults/link_fault_fixture.h"
#include "vcalc/fault_plan.h"

namespace faults {
namespace {

using Vanish = vcalc::FaultPlan::Vanish;
using vcalc::Moment;

// The bytes of the sample "hello" sending from the calculator: header 17,
// acknowledgement 4, data 20 (4 zeros, 10 variable bytes, checksum), end 4.
constexpr uint64_t kHeaderBytes = 17, kAckBytes = 4, kDataBytes = 20;

Vanish sending_vanish(uint64_t after_bytes, int bits) { return {Vanish::Direction::kSending, after_bytes, bits}; }

std::vector<uint8_t> repeated(const std::vector<uint8_t>& bytes, int times) {
  std::vector<uint8_t> all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), bytes.begin(), bytes.end());
  return all;
}

struct ReceiveFault {
  std::string what;
  std::function<void(vcalc::FaultPlan&)> plan;
  int result;        // what getvar returns
  bool needs_esc;    // the calculator goes silent: only ESC ends the job
  bool for_good;     // it stays silent: the next transfer needs it switched off and on
  std::string shown;  // a line the screen shows before the last key
};

void PrintTo(const ReceiveFault& c, std::ostream* os) { *os << c.what; }

class ReceiveFaultTest : public LinkFaultTest, public ::testing::WithParamInterface<ReceiveFault> {
 protected:
  int receive(const char* name) {
    std::string filename = name;
    std::string description = "fault test";
    description.resize(42, ' ');  // the job writes all 42 description bytes
    return getvar(filename.data(), description.data());
  }
};

TEST_P(ReceiveFaultTest, TheJobEndsLeavesNoHalfFileAndTheNextTransferWorks) {
  const ReceiveFault& c = GetParam();
  ASSERT_EQ(receive("CLEAN.92@"), 0) << all_screens();
  EXPECT_EQ(calc().counters().give_ups, 0u) << "a PC that answers is never given up on";
  const std::vector<uint8_t> clean = test::file_bytes("CLEAN.92@");
  ASSERT_GT(clean.size(), 55u);
  screens.clear();

  plug_in_calculator();  // the plan counts bytes from the calculator's start
  c.plan(calc().faults());
  // Into the same name: an aborted job must leave the earlier file as it was.
  EXPECT_EQ(receive("CLEAN.92@"), c.result) << all_screens();
  EXPECT_EQ(user->escapes() > 0, c.needs_esc);
  EXPECT_TRUE(was_shown(c.shown)) << all_screens();
  if (c.result == 0) {
    EXPECT_TRUE(was_shown("Done. Press a key to continue..."));
  } else {
    EXPECT_FALSE(was_shown("Done.")) << all_screens();
    EXPECT_EQ(files(), std::vector<std::string>{"CLEAN.92@"}) << "no incomplete file, no temporary one";
    EXPECT_EQ(test::file_bytes("CLEAN.92@"), clean) << "the earlier file is not lost";
  }

  if (c.for_good) {
    plug_in_calculator();
  } else {
    calc().faults() = vcalc::FaultPlan{};
  }
  const int escapes_before = user->escapes();
  screens.clear();
  ASSERT_EQ(receive("AGAIN.92@"), 0) << "give-ups " << calc().counters().give_ups << "\n" << all_screens();
  EXPECT_EQ(user->escapes(), escapes_before) << "the next transfer needs no ESC";
  EXPECT_EQ(test::file_bytes("AGAIN.92@"), clean);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReceiveFaultTest,
    ::testing::Values(
        ReceiveFault{"VanishesInTheThirdByteOfTheHeader", [](auto& f) { f.vanish = sending_vanish(2, 3); }, 2, true,
                     true, "Transfer incomplete."},
        ReceiveFault{"VanishesBetweenTwoBytesOfTheHeader", [](auto& f) { f.vanish = sending_vanish(9, 0); }, 2,
                     true, true, "Transfer incomplete."},
        ReceiveFault{"VanishesInTheMiddleOfTheData",
                     [](auto& f) { f.vanish = sending_vanish(kHeaderBytes + kAckBytes + 9, 5); }, 2, true, true,
                     "Transfer incomplete."},
        ReceiveFault{"VanishesBeforeTheEndOfTransmission",
                     [](auto& f) { f.vanish = sending_vanish(kHeaderBytes + kAckBytes + kDataBytes, 0); }, 2, true,
                     true, "Transfer incomplete."},
        ReceiveFault{"FlipsABitInTheData", [](auto& f) { f.flip = vcalc::FaultPlan::Flip{6, 0x10}; }, 0, false, false,
                     "checksum wrong in \"hello\": stored as received"},
        // The flood does not wait for the PC's acknowledgements: the two ends
        // collide, and the calculator is left in the middle of a byte until it
        // gives up on the silent PC.
        ReceiveFault{"FloodsThePcWithUnknownCommands",
                     [](auto& f) { f.injections.push_back({Moment::kStartOfSending, repeated({0x89, 0x77, 0, 0}, 200)}); },
                     2, true, false, "\xAD La transmission error !"},
        ReceiveFault{"HoldsBothLinesLowBeforeTheData",
                     [](auto& f) { f.holds.push_back({Moment::kBeforeData, 5000}); }, 2, true, false,
                     "Transfer incomplete."},
        ReceiveFault{"AnnouncesAHugeDataLength", [](auto& f) { f.announced_length = 0xFFFF; }, 0, false, false,
                     "Done. Press a key to continue..."}),
    [](const auto& test_case) { return test_case.param.what; });

// A flipped bit is stored as it came: the file differs from a clean one in
// that byte and in the file checksum, nowhere else.
TEST_F(LinkFaultTest, AFlippedDataBitIsStoredAsItCame) {
  std::string clean_name = "CLEAN.92@", flipped_name = "FLIP.92@", description(42, ' ');
  ASSERT_EQ(getvar(clean_name.data(), description.data()), 0);
  calc().faults().flip = vcalc::FaultPlan::Flip{6, 0x10};
  ASSERT_EQ(getvar(flipped_name.data(), description.data()), 0);
  const std::vector<uint8_t> clean = test::file_bytes(clean_name), flipped = test::file_bytes(flipped_name);
  ASSERT_EQ(clean.size(), flipped.size());
  std::vector<std::size_t> differ;
  for (std::size_t i = 0; i + 2 < clean.size(); ++i) {
    if (clean[i] != flipped[i]) differ.push_back(i);
  }
  ASSERT_EQ(differ.size(), 1u);
  EXPECT_EQ(clean[differ[0]] ^ flipped[differ[0]], 0x10);
  const uint16_t sum_clean = uint16_t(clean[clean.size() - 2] | clean.back() << 8);
  const uint16_t sum_flipped = uint16_t(flipped[flipped.size() - 2] | flipped.back() << 8);
  EXPECT_EQ(uint16_t(sum_flipped - sum_clean), uint16_t(flipped[differ[0]] - clean[differ[0]]));
}

}  // namespace
}  // namespace faults
