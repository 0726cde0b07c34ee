// Every job over libticables2's virtual link, against the virtual TI-92 at
// its other end played in a thread as calcwire-vcalc --vti plays it: the same
// files, variables and screens as over the in-process two-wire link; and, with
// calcwire-vcalc --vti 2 itself at the far end, ESC in the middle and a link
// reported broken, each followed by a clean receive.
// The link is System V shared memory with fixed keys: ctest runs this binary
// in an IPC namespace of its own (unshare -i).
#include "tests/faults/vti_fixtures.h"

#include <ostream>

#include "platform/console.h"
#include "vcalc/variable.h"

namespace faults {
namespace {

TEST_F(VtiLinkTest, ReceiveGivesTheSameGroupFileAsTwoWires) {
  plug_in_two_wire(all_samples());
  ASSERT_EQ(receive("WIRE.92@"), 0);
  plug_in_vti(all_samples());
  ASSERT_EQ(receive("VTI.92@"), 0);
  EXPECT_FALSE(test::file_bytes("WIRE.92@").empty());
  EXPECT_EQ(test::file_bytes("VTI.92@"), test::file_bytes("WIRE.92@"));
}

TEST_F(VtiLinkTest, SendStoresTheSameVariablesAsTwoWires) {
  plug_in_two_wire(all_samples());
  ASSERT_EQ(receive("ALL.92@"), 0);
  vcalc::Ti92* wire_calc = plug_in_two_wire(vcalc::Memory{});
  EXPECT_EQ(send("ALL.92@"), 0);
  const vcalc::Memory over_wire = wire_calc->memory();
  plug_in_vti(vcalc::Memory{});
  EXPECT_EQ(send("ALL.92@"), 0);
  calc->switch_off();
  ASSERT_FALSE(over_wire.variables().empty());
  ASSERT_EQ(calc->ti92().memory().variables().size(), over_wire.variables().size());
  for (const vcalc::Variable& v : over_wire.variables()) {
    const vcalc::Variable* stored = calc->ti92().memory().find(v.path());
    ASSERT_NE(stored, nullptr) << v.path();
    EXPECT_EQ(stored->bytes, v.bytes) << v.path();
  }
}

TEST_F(VtiLinkTest, ScreenShotShowsTheSameDisplayAsTwoWires) {
  std::vector<uint8_t> over_wire, over_vti;
  int waits = 0;
  auto copy_once_into = [&waits](std::vector<uint8_t>& into) {
    waits = 0;
    platform::headless::set_key_wait_hook([&into, &waits] {
      if (waits++ == 0) {
        platform::headless::push_key('C');
      } else if (waits == 2) {
        into = picture();
        platform::headless::push_key('Q');
      } else {
        platform::headless::push_key(27);
      }
    });
    scrdump();
  };
  plug_in_two_wire(vcalc::Memory{});
  copy_once_into(over_wire);
  plug_in_vti(vcalc::Memory{});
  copy_once_into(over_vti);
  calc->switch_off();
  ASSERT_FALSE(over_wire.empty());
  EXPECT_TRUE(over_vti == over_wire) << "the screen over the virtual link differs";
  EXPECT_EQ(calc->ti92().counters().screens_sent, 1u);
}

// A receive of the samples begins with "hello": its header 17 bytes, ACK and
// CTS 8, ACK and data 24, the PC's ACK 4.
struct Strike {
  std::string what;
  uint64_t byte;
  WatchedByteCable::Hand hand;
};

// The case's name in test listings, instead of the bytes of the object.
void PrintTo(const Strike& strike, std::ostream* out) { *out << strike.what; }

class VtiStrikeTest : public VtiLinkTest, public ::testing::WithParamInterface<Strike> {};

TEST_P(VtiStrikeTest, AReceiveAfterItRunsClean) {
  plug_in_process();
  ASSERT_EQ(receive("CLEAN.92@"), 0);
  const std::vector<uint8_t> clean = test::file_bytes("CLEAN.92@");
  link->arm(GetParam().byte, GetParam().hand);
  EXPECT_EQ(receive("ABORTED.92@"), 2);
  EXPECT_TRUE(link->struck()) << "the receive ended before the chosen byte";
  EXPECT_FALSE(fs::exists("ABORTED.92@"));
  EXPECT_EQ(platform::headless::pending_keys(), 0u);
  EXPECT_EQ(receive("AGAIN.92@"), 0);
  EXPECT_EQ(test::file_bytes("AGAIN.92@"), clean);
}

INSTANTIATE_TEST_SUITE_P(Bytes, VtiStrikeTest,
                         ::testing::Values(Strike{"EscInTheHeader", 3, WatchedByteCable::Hand::kEsc},
                                           Strike{"EscInTheData", 17 + 8 + 10, WatchedByteCable::Hand::kEsc},
                                           Strike{"EscInThePcsAck", 17 + 8 + 24 + 2, WatchedByteCable::Hand::kEsc},
                                           Strike{"BrokenInTheData", 17 + 8 + 12, WatchedByteCable::Hand::kBreak},
                                           Strike{"BrokenInThePcsRequest", 17 + 5,
                                                  WatchedByteCable::Hand::kBreak}),
                         [](const auto& point) { return point.param.what; });

// ESC in the middle of a receive, and the user takes a while before the next
// one: whatever the calculator still sent of the abandoned exchange is not
// read as the start of the next, which gets the calculator's new sending
// whole. A large variable keeps the calculator sending long after the ESC.
struct LateAgain {
  std::string what;
  bool large;
  uint16_t ticks;  // before the next receive, 18.2 a second
};

void PrintTo(const LateAgain& late, std::ostream* out) { *out << late.what; }

class VtiLateAgainTest : public VtiLinkTest, public ::testing::WithParamInterface<LateAgain> {};

TEST_P(VtiLateAgainTest, TheNextReceiveGetsTheNextSendingWhole) {
  uint64_t esc_at = 17 + 8 + 10;
  if (GetParam().large) {
    std::vector<uint8_t> content;
    for (int i = 0; i < 20000; ++i) content.push_back(uint8_t(i * 13 + i / 256));
    content.push_back(vcalc::tag::kProgram);
    vcalc::Memory memory;
    memory.store(vcalc::make_variable("large", vcalc::type::kProgram, content));
    plug_in_two_wire(std::move(memory));
    ASSERT_EQ(receive("LARGE.92@"), 0);
    plug_in_process({"--empty", "--load", "LARGE.92@"});
    esc_at = 3000;
  } else {
    plug_in_process();
  }
  ASSERT_EQ(receive("CLEAN.92@"), 0);
  const std::vector<uint8_t> clean = test::file_bytes("CLEAN.92@");
  link->arm(esc_at, WatchedByteCable::Hand::kEsc);
  EXPECT_EQ(receive("ABORTED.92@"), 2);
  EXPECT_TRUE(link->struck()) << "the receive ended before the chosen byte";
  const uint16_t from = peek(0x40, 0x6C);
  while (uint16_t(peek(0x40, 0x6C) - from) < GetParam().ticks) delay(10);
  // A receive that never gets going is ended after ten seconds of nothing.
  link->esc_once_stuck(0, 2500);
  // SEND is pressed once the receive waits, as a user does who sees it ready.
  link->when_waiting([this] { process->press_send(); });
  std::string filename = "AGAIN.92@", description = "vti test";
  description.resize(42, ' ');
  EXPECT_EQ(getvar(filename.data(), description.data()), 0);
  EXPECT_EQ(test::file_bytes("AGAIN.92@"), clean);
}

INSTANTIATE_TEST_SUITE_P(Waits, VtiLateAgainTest,
                         ::testing::Values(LateAgain{"ASecondLater", false, 20}, LateAgain{"SecondsLater", false, 55},
                                           LateAgain{"ASecondLaterFromALargeSending", true, 20},
                                           LateAgain{"BeforeItGaveUpFromALargeSending", true, 17},
                                           LateAgain{"SecondsLaterFromALargeSending", true, 55}),
                         [](const auto& point) { return point.param.what; });

}  // namespace
}  // namespace faults
