// ESC in the TI-89/92 Plus family's listing, against the in-process virtual
// calculator of the model: in either request, in the folders' entries and in
// a folder's. The PC lets go of both lines, says so in one line, and the same
// listing at once again runs clean.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "link/model.h"
#include "link/silent.h"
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

// Byte counts on the wire for the sample memory's three folders: the
// request for the folders 12, ACK 4, the header 17, ACK and CTS 8, ACK 4, the
// entries 52, ACK 4, EOT 4, ACK 4; then the request for main's 16, ACK 4,
// the header 17, ACK and CTS 8, ACK 4, main's entries.
constexpr uint64_t kFolderEntries = 12 + 4 + 17 + 8 + 4;
constexpr uint64_t kMainRequest = kFolderEntries + 52 + 4 + 4 + 4;
constexpr uint64_t kMainEntries = kMainRequest + 16 + 4 + 17 + 8 + 4;

struct AbortPoint {
  std::string what;
  uint64_t bit;
};

void PrintTo(const AbortPoint& p, std::ostream* os) { *os << p.what; }

class FamilyListAbortTest : public ::testing::TestWithParam<std::tuple<AbortPoint, const char*>> {
 protected:
  void SetUp() override {
    totaltime = 0;
    abortcode = 0;
    forget_abandoned_exchange();
    platform::headless::clear_keys();
    platform::discard_keys();
    window(1, 1, 80, 25);
    clrscr();
    const char* model = std::get<1>(GetParam());
    link = &test::plug_in(std::make_unique<EscAtBit>(std::make_unique<ports::VirtualDevice>(*vcalc::model_named(model))));
    speak_to(*model_named(model));
  }
  void TearDown() override {
    speak_to(CalculatorModel::ti92);
    platform::headless::clear_keys();
    platform::attach_lpt(0, nullptr);
    forget_abandoned_exchange();
  }

  EscAtBit* link = nullptr;
};

TEST_P(FamilyListAbortTest, TheLinkIsLetGoAndTheSameListingAtOnceRunsClean) {
  link->arm(std::get<0>(GetParam()).bit);
  SilentDirectory directory;
  test::RecordingListener heard;

  const SilentResult stopped = silent_list(directory, heard);

  EXPECT_EQ(test::ending_of(stopped.end), base::ErrorKind::kAborted);
  EXPECT_EQ(test::message_of(stopped.end), "aborted: the link is released");
  EXPECT_TRUE(link->esc_typed()) << "the listing ended before the abort point";
  EXPECT_EQ(link->last_written(), 3) << "the PC still pulls a line";
  EXPECT_EQ(platform::headless::pending_keys(), 0u) << "the ESC was not taken";
  EXPECT_EQ(test::times_told(heard, report::EventKind::aborted), 1);

  const SilentResult again = silent_list(directory);
  ASSERT_EQ(test::ending_of(again.end), test::kDone) << test::message_of(again.end);
  EXPECT_EQ(directory.folders, (std::vector<std::string>{"main", "work", "tools"}));
  ASSERT_NE(directory.find("tools\\keep"), nullptr);
  EXPECT_TRUE(directory.find("tools\\keep")->archived);
}

INSTANTIATE_TEST_SUITE_P(
    Points, FamilyListAbortTest,
    ::testing::Combine(::testing::Values(AbortPoint{"InTheFoldersRequest", bit(5, 2)},
                                         AbortPoint{"InTheFoldersEntries", bit(kFolderEntries + 10, 3)},
                                         AbortPoint{"InAFoldersRequest", bit(kMainRequest + 6, 1)},
                                         AbortPoint{"InAFoldersEntries", bit(kMainEntries + 20, 5)}),
                       ::testing::Values("ti92p", "ti89")),
    [](const auto& point) { return std::get<0>(point.param).what + "Of" + std::get<1>(point.param); });

}  // namespace
}  // namespace faults
