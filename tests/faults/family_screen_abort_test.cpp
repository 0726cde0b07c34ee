// ESC in the screen copy of each TI-89/92 Plus family model, against its
// in-process virtual calculator: in the request, in its acknowledgement, in
// the display and in the PC's closing acknowledgement. The PC lets go of both
// lines, says so once, and the copy at once again comes whole, the same as
// one never interrupted.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "link/model.h"
#include "link/screen_fetch.h"
#include "link/wire.h"
#include "platform/console.h"
#include "platform/control.h"
#include "platform/headless.h"
#include "ports/virtual_device.h"
#include "tests/faults/esc_at_bit.h"
#include "tests/link/silent_report.h"
#include "tests/support/ending.h"
#include "tests/support/lpt1.h"
#include "vcalc/model.h"

namespace faults {
namespace {

constexpr uint64_t bit(uint64_t byte, uint64_t bit_in_byte) { return byte * 8 + bit_in_byte; }

// A screen copy on the wire, in bytes: the request 4, the acknowledgement and
// the display's head 8 back, the display 3,840, its checksum 2, the PC's
// acknowledgement 4.
struct AbortPoint {
  std::string what;
  uint64_t bit;
};

void PrintTo(const AbortPoint& p, std::ostream* os) { *os << p.what; }

class FamilyScreenAbortTest : public ::testing::TestWithParam<std::tuple<AbortPoint, const char*>> {
 protected:
  void SetUp() override {
    totaltime = 0;
    abortcode = 0;
    forget_abandoned_exchange();
    platform::headless::clear_keys();
    platform::discard_keys();
    const char* model = std::get<1>(GetParam());
    link = &test::plug_in(std::make_unique<EscAtBit>(std::make_unique<ports::VirtualDevice>(*vcalc::model_named(model))));
    speak_to(*model_named(model));
  }
  void TearDown() override {
    speak_to(CalculatorModel::ti92);
    platform::headless::clear_keys();
    platform::attach_lpt(0, nullptr);
    forget_abandoned_exchange();
    abortcode = 0;
  }

  ScreenFetch fetch(std::vector<uint8_t>& display, report::Listener& listener) {
    display.assign(kDisplayBytes, 0);
    return fetch_screen(std::span<uint8_t, kDisplayBytes>(display.data(), kDisplayBytes), listener);
  }

  EscAtBit* link = nullptr;
};

TEST_P(FamilyScreenAbortTest, TheLinkIsLetGoAndTheNextCopyComesWhole) {
  std::vector<uint8_t> clean, stopped_display, again;
  test::RecordingListener quiet;
  const ScreenFetch first = fetch(clean, quiet);
  ASSERT_EQ(test::ending_of(first.end), test::kDone) << test::message_of(first.end);
  ASSERT_TRUE(first.damage.empty()) << first.damage;

  link->arm(std::get<0>(GetParam()).bit);
  test::RecordingListener heard;
  const ScreenFetch stopped = fetch(stopped_display, heard);
  EXPECT_EQ(test::ending_of(stopped.end), base::ErrorKind::kAborted);
  EXPECT_EQ(test::message_of(stopped.end), "the screen copy did not complete");
  EXPECT_TRUE(link->esc_typed()) << "the copy ended before the abort point";
  EXPECT_EQ(link->last_written(), 3) << "the PC still pulls a line";
  EXPECT_EQ(platform::headless::pending_keys(), 0u) << "the ESC was not taken";
  EXPECT_EQ(test::times_told(heard, report::EventKind::aborted), 1);

  abortcode = 0;  // the command line's next command starts afresh
  const ScreenFetch next = fetch(again, quiet);
  ASSERT_EQ(test::ending_of(next.end), test::kDone) << test::message_of(next.end);
  EXPECT_TRUE(next.damage.empty()) << next.damage;
  EXPECT_EQ(next.received, kDisplayBytes);
  EXPECT_TRUE(again == clean) << "the copy after the abort differs from the first";
}

INSTANTIATE_TEST_SUITE_P(
    Points, FamilyScreenAbortTest,
    ::testing::Combine(::testing::Values(AbortPoint{"InTheRequest", bit(1, 4)},
                                         AbortPoint{"InTheAcknowledgement", bit(4 + 2, 1)},
                                         AbortPoint{"InTheDisplay", bit(4 + 8 + 1000, 3)},
                                         AbortPoint{"InThePcsAcknowledgement", bit(4 + 8 + 3840 + 2 + 1, 5)}),
                       ::testing::Values("ti92p", "v200", "ti89", "ti89t")),
    [](const auto& point) { return std::get<0>(point.param).what + "Of" + std::get<1>(point.param); });

}  // namespace
}  // namespace faults
