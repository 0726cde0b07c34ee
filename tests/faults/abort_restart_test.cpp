// ESC in the middle of a receive, a send or a screen shot, and at once the
// same job again: the PC lets go of both lines as it gives up, the calculator
// gives up the exchange it was left in, and the second job runs clean, with
// no ESC and the same result as one that was never interrupted. Against the
// in-process virtual TI-92 and against one on a virtual cable in a thread of
// its own, as calcwire-vcalc plays it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/getvar.h"
#include "app/jobs.h"
#include "app/sendvar.h"
#include "link/wire.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "platform/headless.h"
#include "ports/cable_device.h"
#include "ports/line_levels.h"
#include "ports/virtual_device.h"
#include "tests/faults/cable_calculator.h"
#include "tests/faults/esc_at_bit.h"
#include "tests/faults/ti92_link.h"
#include "tests/support/file_bytes.h"
#include "tests/support/lpt1.h"
#include "tests/support/temp_dir.h"
#include "ticables/cable_file.h"
#include "userint/userint.h"
#include "vcalc/cable_line_end.h"
#include "vcalc/cable_runner.h"
#include "vcalc/samples.h"
#include "vcalc/ti92.h"

namespace faults {
namespace {

namespace fs = std::filesystem;

enum class Job { kReceive, kSend, kScreen };

struct AbortPoint {
  std::string what;
  Job job;
  uint64_t bit;  // counted from the start of the job
};

void PrintTo(const AbortPoint& p, std::ostream* os) { *os << p.what; }

// The sample "hello" on the wire, in bytes. A receive: header 17 from the
// calculator, ACK and CTS 8 from the PC, ACK and data 24, ACK 4, EOT 4, ACK 4.
// A send: header 17 from the PC, ACK and CTS 8 back, ACK and data 24, ACK 4
// back, EOT 4, ACK 4 back. A screen shot: request 4, ACK and head 8 back, the
// display 3,840, checksum 2, ACK 4 from the PC.
constexpr uint64_t bit(uint64_t byte, uint64_t bit_in_byte) { return byte * 8 + bit_in_byte; }

const std::vector<AbortPoint>& abort_points() {
  static const std::vector<AbortPoint> points{
      {"ReceiveInTheHeader", Job::kReceive, bit(2, 3)},
      {"ReceiveInThePcsRequestForData", Job::kReceive, bit(17 + 4 + 1, 5)},
      {"ReceiveInTheData", Job::kReceive, bit(17 + 8 + 4 + 9, 2)},
      {"ReceiveInThePcsLastAcknowledgement", Job::kReceive, bit(17 + 8 + 24 + 4 + 4 + 1, 4)},
      {"SendInTheHeader", Job::kSend, bit(3, 1)},
      {"SendInTheCalculatorsRequestForData", Job::kSend, bit(17 + 4 + 2, 3)},
      {"SendInTheData", Job::kSend, bit(17 + 8 + 4 + 11, 6)},
      {"SendInTheEndOfTransmission", Job::kSend, bit(17 + 8 + 24 + 4 + 1, 2)},
      {"ScreenInTheRequest", Job::kScreen, bit(1, 4)},
      {"ScreenInTheAcknowledgement", Job::kScreen, bit(4 + 2, 1)},
      {"ScreenInTheDisplay", Job::kScreen, bit(4 + 8 + 1000, 3)},
      {"ScreenInThePcsAcknowledgement", Job::kScreen, bit(4 + 8 + 3840 + 2 + 1, 5)},
  };
  return points;
}

// The graphics screen's picture of the calculator's display.
std::vector<uint8_t> picture() {
  std::vector<uint8_t> pixels;
  for (int row = 1; row <= 128; ++row) {
    for (int column = 2; column <= 241; ++column) pixels.push_back(peekb(0xA000, uint16_t(row * 320 + column)));
  }
  return pixels;
}


class AbortRestartTest : public EscOnEitherLinkTest<AbortPoint> {
 protected:
  void SetUp() override {
    totaltime = 0;
    abortcode = 0;
    forget_abandoned_exchange();
    platform::headless::clear_keys();
    platform::discard_keys();
    Cls();
  }
  void TearDown() override {
    platform::headless::set_key_wait_hook(nullptr);
    platform::headless::clear_keys();
    platform::attach_lpt(0, nullptr);
    cable.reset();
  }

  // Every wait for a key is answered at once: the user goes straight on.
  void answer_every_key_with(std::function<void()> before_key = {}) {
    platform::headless::set_key_wait_hook([this, before_key] {
      if (before_key) before_key();
      ++key_waits;
      platform::headless::push_key(' ');
    });
  }

  int receive(const char* name, bool send_when_pc_looks = false) {
    if (cable && send_when_pc_looks) {
      link->at_next_look([this] { cable->press_send(); });
    } else if (cable) {
      cable->press_send();
    }
    std::string filename = name, description = "abort test";
    description.resize(42, ' ');
    return getvar(filename.data(), description.data());
  }
  int send() {
    std::string name = "HELLO.92@";
    return sendvar(name.data());
  }

  // Whatever the job, the PC must have let go of both lines when it returns.
  void expect_lines_released() {
    EXPECT_TRUE(link->esc_typed()) << "the job ended before the abort point";
    EXPECT_EQ(link->last_written(), 3) << "the PC still pulls a line";
    EXPECT_EQ(platform::headless::pending_keys(), 0u) << "the ESC was not taken";
  }

  test::InDirectory here{dir.path()};
  int key_waits = 0;
};

TEST_P(AbortRestartTest, TheSameJobAtOnceAfterTheAbortRunsClean) {
  if (point().job == Job::kReceive) {
    plug_in(hello_only());
    answer_every_key_with();
    ASSERT_EQ(receive("CLEAN.92@"), 0);
    const std::vector<uint8_t> clean = test::file_bytes("CLEAN.92@");
    link->arm(point().bit);
    EXPECT_EQ(receive("ABORTED.92@"), 2);
    expect_lines_released();
    EXPECT_FALSE(fs::exists("ABORTED.92@"));
    EXPECT_EQ(receive("AGAIN.92@"), 0);
    EXPECT_EQ(test::file_bytes("AGAIN.92@"), clean);
  } else if (point().job == Job::kSend) {
    {  // the group file, from a clean receive in-process
      plug_in(hello_only());
      answer_every_key_with();
      ASSERT_EQ(receive("HELLO.92@"), 0);
    }
    plug_in(vcalc::Memory{});
    link->arm(point().bit);
    EXPECT_EQ(send(), 0);
    expect_lines_released();
    EXPECT_EQ(send(), 0);
    if (cable) cable->switch_off();
    const vcalc::Variable* stored = calc().memory().find("hello");
    ASSERT_NE(stored, nullptr) << "the second send stored nothing";
    EXPECT_EQ(stored->bytes, hello_only().variables().front().bytes);
    // An ESC after the calculator took the data leaves it stored once already.
    const bool stored_before_the_abort = point().bit >= bit(17 + 8 + 24 + 4, 0);
    EXPECT_EQ(calc().counters().variables_stored, stored_before_the_abort ? 2u : 1u);
  } else {
    plug_in(vcalc::Memory{});
    // Copy, copy with ESC, copy at once again, then back to the menu.
    std::vector<uint8_t> clean, again;
    platform::headless::set_key_wait_hook([&] {
      switch (key_waits++) {
        case 0:
          platform::headless::push_key('C');
          break;
        case 1:
          clean = picture();
          link->arm(point().bit);
          platform::headless::push_key('C');
          break;
        case 2:
          expect_lines_released();
          platform::headless::push_key('C');
          break;
        case 3:
          again = picture();
          platform::headless::push_key('Q');
          break;
        default:
          platform::headless::push_key(27);
      }
    });
    scrdump();
    EXPECT_EQ(key_waits, 4);
    ASSERT_EQ(clean.size(), again.size());
    EXPECT_TRUE(clean == again) << "the second copy differs from the first";
    if (cable) cable->switch_off();
    EXPECT_EQ(calc().counters().screens_sent, 2u) << "the aborted copy is not counted, the other two are";
  }
}

// The calculator's process dies in the middle of the exchange, with its line
// pulled; the user presses ESC at the stalled receive and starts the
// calculator again on the same cable: the next receive runs clean. (Not in a
// packet's length: the PC would wait for its second byte, and a second ESC.)
class CalculatorRestartTest : public AbortRestartTest {};

TEST_P(CalculatorRestartTest, AReceiveAfterTheCalculatorDiedAndCameBackRunsClean) {
  plug_in(hello_only());
  answer_every_key_with();
  ASSERT_EQ(receive("CLEAN.92@"), 0);
  const std::vector<uint8_t> clean = test::file_bytes("CLEAN.92@");
  link->arm(point().bit, [this] { cable->switch_off(); });
  EXPECT_EQ(receive("ABORTED.92@"), 2);
  expect_lines_released();
  cable = std::make_unique<CableCalculator>(dir.file("cable"), hello_only());
  // A calculator just started is at rest at once: SEND is pressed once the PC
  // looks at the lines, as a user does who restarts it and then the job.
  EXPECT_EQ(receive("AGAIN.92@", true), 0);
  EXPECT_EQ(test::file_bytes("AGAIN.92@"), clean);
}

std::string name_of(const ::testing::TestParamInfo<std::tuple<AbortPoint, Link>>& info) {
  return std::get<0>(info.param).what + (std::get<1>(info.param) == Link::kCable ? "OverACable" : "InProcess");
}

INSTANTIATE_TEST_SUITE_P(Points, AbortRestartTest,
                         ::testing::Combine(::testing::ValuesIn(abort_points()),
                                            ::testing::Values(Link::kInProcess, Link::kCable)),
                         name_of);

INSTANTIATE_TEST_SUITE_P(
    Points, CalculatorRestartTest,
    ::testing::Combine(::testing::Values(abort_points()[1], abort_points()[2]), ::testing::Values(Link::kCable)),
    name_of);

}  // namespace
}  // namespace faults
