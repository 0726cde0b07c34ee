// The pause after every bit. This binary links a pause of its own in place of
// the wire's (the library's pause.cpp is then left out), which notes how far
// the handshake had come each time the wire pauses.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "link/calibrate.h"
#include "link/wire.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "tests/link/fake_calculator.h"
#include "tests/support/lpt1.h"

namespace {

struct Pause {
  uint32_t passes;
  std::size_t pc_writes;  // the PC's writes to the data register before it
};
std::vector<Pause> pauses;
const test::FakeCalculator* watched = nullptr;

}  // namespace

// In place of noting the pauses, when set: what a pause does in a test of the calibration.
std::function<void()> instead_of_noting;

void pause_passes(uint32_t passes) {
  if (instead_of_noting) {
    instead_of_noting();
    return;
  }
  pauses.push_back({passes, watched ? watched->pc_writes().size() : 0});
}

namespace {

struct RoutineCase {
  const char* name;
  std::function<void(test::FakeCalculator&)> move_a_byte;
};
void PrintTo(const RoutineCase& c, std::ostream* os) { *os << c.name; }

class WirePauseTest : public ::testing::TestWithParam<RoutineCase> {
 protected:
  void SetUp() override {
    auto device = std::make_unique<test::FakeCalculator>();
    calc = device.get();
    watched = calc;
    test::plug_in(std::move(device));
    abortcode = 0;
    pauses.clear();
  }
  void TearDown() override {
    watched = nullptr;
    platform::attach_lpt(0, nullptr);
  }

  test::FakeCalculator* calc = nullptr;
};

TEST_P(WirePauseTest, PausesTotaltimePassesAfterEachBitOnceItsLinesAreReleased) {
  totaltime = 1234;
  GetParam().move_a_byte(*calc);

  EXPECT_EQ(abortcode, 0);
  const std::vector<uint8_t> writes = calc->pc_writes();
  ASSERT_EQ(writes.size(), 16u);  // a pull and a release for each bit
  ASSERT_EQ(pauses.size(), 8u);
  for (std::size_t bit = 0; bit < 8; ++bit) {
    EXPECT_EQ(pauses[bit].passes, 1234u) << bit;
    // After the release of this bit, before anything of the next one.
    EXPECT_EQ(pauses[bit].pc_writes, 2 * (bit + 1)) << bit;
    EXPECT_EQ(writes[2 * bit + 1], 3) << bit;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Routines, WirePauseTest,
    ::testing::Values(RoutineCase{"put92", [](test::FakeCalculator& calc) {
                                    put92(char(0xA5));
                                    EXPECT_EQ(calc.received(), std::vector<uint8_t>{0xA5});
                                  }},
                      RoutineCase{"get92",
                                  [](test::FakeCalculator& calc) {
                                    calc.send({0xA5});
                                    EXPECT_EQ(get92(), 0xA5);
                                  }},
                      RoutineCase{"get92fast",
                                  [](test::FakeCalculator& calc) {
                                    calc.send({0xA5});
                                    EXPECT_EQ(get92fast(), 0xA5);
                                  }}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// The process held up through the whole tick the calibration counts (a
// loaded machine): the first run of the pause loop outlasts it. The count is
// taken over a later whole tick instead of ending at no pause at all.
TEST(CalibrationHeldUp, ARunThatOutlastsTheCountedTickStillGivesAPause) {
  constexpr uint32_t kStart = 1000;
  platform::set_tick_count(kStart);
  bool held_up = false;
  instead_of_noting = [&held_up] {
    if (held_up) return;
    held_up = true;
    platform::set_tick_count(kStart + 3);
  };
  totaltime = 0;
  calibrate_delay();
  instead_of_noting = nullptr;
  EXPECT_TRUE(held_up);
  EXPECT_GT(totaltime, 0u);
}

}  // namespace
