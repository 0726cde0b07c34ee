// The packets the PC sends on a cable that moves whole bytes: each handed to
// the cable whole, in runs of CABLE_RUN bytes; a cable that takes only part
// of a block, or nothing for a while, still given every byte once; ESC or a
// broken cable ending a packet with the bytes and the bottom row as over two
// wires.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/status_lines.h"
#include "link/packet.h"
#include "app/sendvar.h"
#include "link/silent.h"
#include "link/wire.h"
#include "platform/console.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "platform/headless.h"
#include "tests/link/counting_byte_cable.h"
#include "tests/link/fake_calculator.h"
#include "tests/link/recording_listener.h"
#include "tests/link/transfer_fixture.h"
#include "tests/support/lpt1.h"
#include "tests/support/string_variable.h"
#include "userint/userint.h"
#include "vcalc/memory.h"
#include "vcalc/variable.h"

namespace {

using test::Bytes;
using test::CountingByteCable;
using Calls = std::vector<std::size_t>;

constexpr std::size_t kWhole = CountingByteCable::kNever;

using test::string_variable;

// A short variable and one whose data packet takes several runs.
std::vector<vcalc::Variable> two_variables() {
  return {string_variable("short", "ONE"), string_variable("long", std::string(700, 'x'))};
}

// The calls a cable gets for `stream`, the PC's bytes, when each packet is
// handed over in runs and the cable takes at most `at_most` bytes a call: the
// rest of a run is offered again from where the cable stopped.
Calls calls_for(const Bytes& stream, std::size_t at_most = kWhole) {
  Calls calls;
  std::size_t at = 0;
  while (at + 4 <= stream.size()) {
    const uint16_t length = uint16_t(stream[at + 2] | stream[at + 3] << 8);
    std::size_t size = 4;
    if (length != 0 && command_carries_data(stream[at + 1])) size += length + 2u;
    for (std::size_t from = 0; from < size; from += CABLE_RUN) {
      for (std::size_t left = std::min(CABLE_RUN, size - from); left > 0; left -= std::min(left, at_most)) {
        calls.push_back(left);
      }
    }
    at += size;
  }
  EXPECT_EQ(at, stream.size()) << "the PC's bytes end inside a packet";
  return calls;
}

class CablePacketsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window(1, 1, 80, 25);
    clrscr();
    forget_abandoned_exchange();
    platform::headless::clear_keys();
    plug_in_cable();
  }
  void TearDown() override {
    platform::attach_lpt(0, nullptr);
    platform::headless::clear_keys();
    platform::discard_keys();
  }

  CountingByteCable& plug_in_cable() {
    auto device = std::make_unique<CountingByteCable>();
    cable = device.get();
    test::plug_in(std::move(device));
    abortcode = 0;
    totaltime = 0;
    forget_abandoned_exchange();
    return *cable;
  }
  std::string group_file(const std::vector<vcalc::Variable>& variables) {
    test::GroupImage image(test::description());
    for (const vcalc::Variable& v : variables) image.variable(v);
    const std::string name = dir.file("SEND.92@");
    test::write_file(name, image.bytes());
    return name;
  }
  int send(const std::string& file) {
    test::KeyWaits keys({" ", " "});
    std::string name = file;
    return sendvar(name.data());
  }
  static void expect_stored(const vcalc::Ti92& ti92, const std::vector<vcalc::Variable>& variables) {
    for (const vcalc::Variable& v : variables) {
      const vcalc::Variable* stored = ti92.memory().find(v.path());
      ASSERT_NE(stored, nullptr) << v.path();
      EXPECT_EQ(stored->bytes, v.bytes) << v.path();
    }
  }

  test::TempDir dir;
  CountingByteCable* cable = nullptr;
  // The link's own lines (checksum error, broken cable), as the full-screen program shows them.
  StatusLines status_lines;
  report::Listening listening{status_lines};
};

// --- Whole packets ------------------------------------------------------------

TEST_F(CablePacketsTest, ASendHandsTheCableEachPacketWholeInRuns) {
  const vcalc::Ti92& ti92 = cable->answer_as_ti92(vcalc::Memory{});
  ASSERT_EQ(send(group_file(two_variables())), 0) << test::screen_text();
  expect_stored(ti92, two_variables());
  const Calls calls = calls_for(cable->taken());
  EXPECT_EQ(cable->send_calls(), calls);
  EXPECT_NE(std::count(calls.begin(), calls.end(), CABLE_RUN), 0) << "no packet took more than one run";
}

TEST_F(CablePacketsTest, ASilentPutHandsTheCableEachPacketWholeInRuns) {
  const vcalc::Ti92& ti92 = cable->answer_as_ti92(vcalc::Memory{});
  ASSERT_TRUE(silent_put(group_file(two_variables()).c_str(), false).ok());
  expect_stored(ti92, two_variables());
  const Calls calls = calls_for(cable->taken());
  EXPECT_EQ(cable->send_calls(), calls);
  EXPECT_NE(std::count(calls.begin(), calls.end(), CABLE_RUN), 0) << "no packet took more than one run";
}

// --- A cable that takes less --------------------------------------------------

struct Shortfall {
  const char* name;
  std::size_t at_most;     // bytes a call takes at most
  bool nothing_yet_once;   // the call that begins the long packet's second run takes nothing
};

class CableShortfallTest : public CablePacketsTest, public ::testing::WithParamInterface<Shortfall> {};

TEST_P(CableShortfallTest, EveryByteGoesOnceInItsPlace) {
  const vcalc::Ti92& clean_ti92 = cable->answer_as_ti92(vcalc::Memory{});
  const std::string file = group_file(two_variables());
  ASSERT_EQ(send(file), 0);
  ASSERT_EQ(clean_ti92.counters().variables_stored, 2u);
  const Bytes clean = cable->taken();
  const Calls clean_calls = cable->send_calls();

  ASSERT_EQ(clean_calls, calls_for(clean));

  Calls expected = calls_for(clean, GetParam().at_most);
  CountingByteCable& short_cable = plug_in_cable();
  if (GetParam().nothing_yet_once) {
    // The call after the long packet's first run was offered.
    const auto after_first_run = std::find(expected.begin(), expected.end(), CABLE_RUN) + 1;
    ASSERT_LT(after_first_run, expected.end());
    const std::size_t call = std::size_t(after_first_run - expected.begin());
    short_cable.nothing_yet_on_call(call);
    expected.insert(expected.begin() + std::ptrdiff_t(call), expected[call]);  // offered again
  }
  short_cable.take_at_most(GetParam().at_most);
  const vcalc::Ti92& ti92 = short_cable.answer_as_ti92(vcalc::Memory{});
  ASSERT_EQ(send(file), 0) << test::screen_text();

  EXPECT_EQ(short_cable.taken(), clean);
  EXPECT_EQ(short_cable.send_calls(), expected);
  expect_stored(ti92, two_variables());
  EXPECT_EQ(ti92.counters().checksum_errors, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cables, CableShortfallTest,
                         ::testing::Values(Shortfall{"TakesAtMost100BytesACall", 100, false},
                                           Shortfall{"TakesOneByteACall", 1, false},
                                           Shortfall{"TakesNothingOnceInTheMiddleOfAPacket", kWhole, true},
                                           Shortfall{"TakesPartAndNothingOnce", 100, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Where ESC or a broken cable ends a packet --------------------------------

// A data packet of three runs: 4 + 600 + 2 bytes.
constexpr uint16_t kLength = 600;
std::vector<unsigned char> data_bytes() {
  std::vector<unsigned char> data(kLength + PACKET_SLACK);
  for (std::size_t i = 0; i < kLength; ++i) data[i] = uint8_t(i * 7 + 1);
  return data;
}

// The bottom row's characters and attributes: the bar and the two lamps.
Bytes bottom_row() {
  Bytes cells;
  for (uint16_t offset = 24 * 160; offset < 25 * 160; ++offset) cells.push_back(peekb(0xB800, offset));
  return cells;
}

// A bar left over from before the packet: a packet ended in its head leaves it.
void earlier_bar() {
  clearprogress();
  updateprogress(1, 2);
}

void send_data_packet() {
  std::vector<unsigned char> data = data_bytes();
  tPacket packet{PC_ID, CMD_DATA, kLength, data.data(), 0xBEEF};
  send_packet(&packet);
}

struct Ending {
  const char* name;
  std::size_t byte;  // the byte about to go when ESC comes or the cable breaks
  void (*send)() = send_data_packet;
  bool pair = false;  // the next byte still goes, as it does byte by byte
};

class CableEndingTest : public CablePacketsTest, public ::testing::WithParamInterface<Ending> {
 protected:
  // Over two wires, ESC typed once the PC is inside byte `byte` (its lamp lit
  // from the second bit); the calculator holds until the PC has taken it.
  Bytes two_wire_reference(Bytes& got) {
    platform::attach_lpt(0, nullptr);
    auto device = std::make_unique<test::FakeCalculator>();
    test::FakeCalculator& calc = *device;
    test::plug_in(std::move(device));
    abortcode = 0;
    forget_abandoned_exchange();
    enum { kBeforeByte, kInByte, kEscTyped, kGoingOn } phase = kBeforeByte;
    const std::size_t byte = GetParam().byte;
    calc.hold_while([&] {
      const bool lamp_lit = peekb(0xB800, 3997) == 0x0C;
      if (phase == kBeforeByte && calc.received().size() == byte && !lamp_lit) phase = kInByte;
      if (phase == kInByte && lamp_lit) {
        platform::headless::push_key(27);
        phase = kEscTyped;
      }
      if (phase == kEscTyped && platform::headless::pending_keys() == 0) phase = kGoingOn;
      return phase == kEscTyped;
    });
    earlier_bar();
    GetParam().send();
    EXPECT_EQ(abortcode, 1);
    EXPECT_GE(phase, kEscTyped);
    EXPECT_EQ(platform::headless::pending_keys(), 0u);
    got = calc.received();
    platform::attach_lpt(0, nullptr);
    return bottom_row();
  }
  Bytes on_cable(bool broken) {
    CountingByteCable& c = plug_in_cable();
    if (broken) {
      c.break_before_byte(GetParam().byte);
    } else {
      c.esc_before_byte(GetParam().byte);
    }
    earlier_bar();
    GetParam().send();
    EXPECT_EQ(abortcode, 1);
    EXPECT_EQ(platform::headless::pending_keys(), 0u);
    return bottom_row();
  }
};

TEST_P(CableEndingTest, EscLeavesTheBytesAndTheBottomRowAsOverTwoWires) {
  Bytes wire_got;
  const Bytes wire_row = two_wire_reference(wire_got);
  const Bytes row = on_cable(false);
  const std::size_t byte = GetParam().byte;
  // The byte at which it ended did not go; over two wires its first bit did.
  ASSERT_GE(cable->taken().size(), byte);
  EXPECT_EQ(Bytes(cable->taken().begin(), cable->taken().begin() + std::ptrdiff_t(byte)),
            Bytes(wire_got.begin(), wire_got.begin() + std::ptrdiff_t(std::min(byte, wire_got.size()))));
  EXPECT_EQ(cable->taken().size(), GetParam().pair ? byte + 1 : byte);
  EXPECT_EQ(row, wire_row);
}

TEST_P(CableEndingTest, ABrokenCableLeavesTheBottomRowAsEscDoes) {
  Bytes wire_got;
  const Bytes wire_row = two_wire_reference(wire_got);
  clrscr();
  const Bytes row = on_cable(true);
  EXPECT_EQ(cable->taken().size(), GetParam().pair ? GetParam().byte + 1 : GetParam().byte);
  EXPECT_EQ(test::occurrences(test::screen_text(), "    LINK ERROR: the test broke the cable"), 1)
      << test::screen_text();
  EXPECT_EQ(row, wire_row);
}

void send_eot() { sendeot(300); }

// The length's and the checksum's high byte still go after their low one.
INSTANTIATE_TEST_SUITE_P(Bytes, CableEndingTest,
                         ::testing::Values(Ending{"Command", 1}, Ending{"LengthLowByte", 2, send_data_packet, true},
                                           Ending{"LengthHighByte", 3}, Ending{"FirstDataByte", 4},
                                           Ending{"InsideTheFirstRun", 200}, Ending{"FirstByteOfTheSecondRun", 256},
                                           Ending{"InsideTheSecondRun", 300}, Ending{"FirstByteOfTheLastRun", 512},
                                           Ending{"ChecksumLowByte", 4 + kLength, send_data_packet, true},
                                           Ending{"ChecksumHighByte", 5 + kLength},
                                           Ending{"AckCommand", 1, sendack}, Ending{"AckLengthLowByte", 2, sendack},
                                           Ending{"EotCommand", 1, send_eot},
                                           Ending{"EotCountLowByte", 2, send_eot, true},
                                           Ending{"EotCountHighByte", 3, send_eot}),
                         [](const auto& p) { return std::string(p.param.name); });

// ESC typed while the cable takes a run stops the packet before the next.
TEST_F(CablePacketsTest, EscDuringARunStopsThePacketBeforeTheNextRun) {
  cable->esc_during_call(0);
  std::vector<unsigned char> data = data_bytes();
  tPacket packet{PC_ID, CMD_DATA, kLength, data.data(), 0xBEEF};
  send_packet(&packet);
  EXPECT_EQ(abortcode, 1);
  EXPECT_EQ(cable->send_calls().front(), CABLE_RUN);
  EXPECT_EQ(cable->taken().size(), CABLE_RUN);
  EXPECT_EQ(platform::headless::pending_keys(), 0u);
}

// A packet handed over in runs is counted run by run, its last data byte
// once, as byte by byte.
TEST_F(CablePacketsTest, TheListenerHearsEachRunOfAPacketsDataOnce) {
  test::RecordingListener heard;
  report::Listening transfer(heard, 2 * kLength);
  send_data_packet();
  send_data_packet();
  ASSERT_EQ(abortcode, 0);
  std::vector<test::RecordingListener::Progress> expected;
  for (uint64_t before : {uint64_t(0), uint64_t(kLength)}) {
    // Runs of CABLE_RUN bytes from the head on: the data's part of each.
    for (uint64_t gone = CABLE_RUN - 4; gone < kLength; gone += CABLE_RUN) expected.push_back({before + gone, 2 * kLength});
    expected.push_back({before + kLength, 2 * kLength});
  }
  EXPECT_EQ(heard.progress_calls(), expected);
}

// A cable the library reports broken is told as a lost link, with its reason.
TEST_F(CablePacketsTest, ABrokenCableIsToldAsALostLink) {
  cable->break_before_byte(300);
  test::RecordingListener heard;
  report::Listening transfer(heard);
  clrscr();
  send_data_packet();
  EXPECT_EQ(abortcode, 1);
  ASSERT_EQ(heard.kinds(), std::vector<report::EventKind>{report::EventKind::link_lost});
  EXPECT_EQ(heard.events()[0].detail, "the test broke the cable");
  EXPECT_EQ(test::occurrences(test::screen_text(), "LINK ERROR"), 0) << "the listener in place says it, if anyone";
  EXPECT_EQ(heard.last_progress().done, 300u - 4u);
}

}  // namespace
