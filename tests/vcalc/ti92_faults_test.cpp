// The virtual TI-92's fault plan, option by option, seen from the PC.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ports/virtual_device.h"
#include "tests/support/pc_handshake.h"
#include "tests/support/pc_packets.h"
#include "tests/support/ti92_exchange.h"
#include "vcalc/samples.h"
#include "vcalc/ti92.h"

namespace {

using lpt_test::pc_short;
using ports::VirtualDevice;
using vcalc::Moment;

constexpr uint8_t kIdle = platform::lpt::kStatusD0High | platform::lpt::kStatusD1High;
const std::vector<uint8_t> kAck{0x89, 0x56, 0x00, 0x00};

// The header the calculator sends for its sample "hello", checksum included.
std::vector<uint8_t> hello_header() {
  std::vector<uint8_t> data{0x0A, 0x00, 0x00, 0x00, 0x0C, 0x05, 'h', 'e', 'l', 'l', 'o'};
  std::vector<uint8_t> bytes{0x89, 0x06, static_cast<uint8_t>(data.size()), 0x00};
  bytes.insert(bytes.end(), data.begin(), data.end());
  const uint16_t sum = lpt_test::sum16(data);
  bytes.push_back(static_cast<uint8_t>(sum));
  bytes.push_back(static_cast<uint8_t>(sum >> 8));
  return bytes;
}

std::vector<uint8_t> repeated(const std::vector<uint8_t>& bytes, int times) {
  std::vector<uint8_t> all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), bytes.begin(), bytes.end());
  return all;
}

class Ti92FaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calc().memory().clear();
    ASSERT_TRUE(calc().memory().store(vcalc::sample_variables().front()));
  }
  vcalc::Ti92& calc() { return *device.ti92(); }
  vcalc::FaultPlan& faults() { return calc().faults(); }

  // The PC's side of a receive job that takes whatever comes: the commands of
  // all packets up to the end of transmission, each answered as a receive job
  // does.
  std::vector<int> commands_until_eot() {
    std::vector<int> commands;
    for (int packets = 0; packets < 1000; ++packets) {
      const auto p = link.receive_packet();
      if (!p) {
        ADD_FAILURE() << "the calculator stopped after " << commands.size() << " packets";
        return commands;
      }
      commands.push_back(p->command);
      bool ok = true;
      if (p->command == 0x06) ok = link.send(pc_short(0x56)) && link.send(pc_short(0x09));
      if (p->command == 0x15 || p->command == 0x92) ok = link.send(pc_short(0x56));
      if (!ok) ADD_FAILURE() << "the calculator did not take the PC's answer";
      if (!ok || p->command == 0x92) return commands;
    }
    return commands;
  }

  VirtualDevice device;
  lpt_test::PcHandshake pc{device};
  lpt_test::PcPackets link{pc};
};

struct SendingInjection {
  std::string what;
  Moment at;
  std::vector<uint8_t> bytes;
  std::vector<int> commands;
};

void PrintTo(const SendingInjection& c, std::ostream* os) { *os << c.what; }

class Ti92SendingInjectionTest : public Ti92FaultTest, public ::testing::WithParamInterface<SendingInjection> {};

TEST_P(Ti92SendingInjectionTest, TheStrayPacketsComeWhereThePlanPutsThem) {
  const SendingInjection& c = GetParam();
  faults().injections.push_back({c.at, c.bytes});
  EXPECT_EQ(commands_until_eot(), c.commands);
}

std::vector<int> with_flood(std::vector<int> before, int command, int times, std::vector<int> after) {
  for (int i = 0; i < times; ++i) before.push_back(command);
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

INSTANTIATE_TEST_SUITE_P(
    Moments, Ti92SendingInjectionTest,
    ::testing::Values(
        SendingInjection{"NoneIsAPlainSending", Moment::kBeforeScreen, {}, {0x06, 0x56, 0x15, 0x92}},
        SendingInjection{"FloodOfUnknownCommandsFirst", Moment::kStartOfSending, repeated({0x89, 0x77, 0x00, 0x00}, 40),
                         with_flood({}, 0x77, 40, {0x06, 0x56, 0x15, 0x92})},
        SendingInjection{"SkipBeforeTheHeader",
                         Moment::kBeforeHeader,
                         {0x89, 0x36, 0x05, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x06, 0x00},
                         {0x36, 0x06, 0x56, 0x15, 0x92}},
        SendingInjection{"AckBeforeTheData", Moment::kBeforeData, kAck, {0x06, 0x56, 0x56, 0x15, 0x92}},
        SendingInjection{
            "ReadyCheckBeforeTheEnd", Moment::kBeforeEot, {0x89, 0x68, 0x00, 0x00}, {0x06, 0x56, 0x15, 0x68, 0x92}}),
    [](const auto& test_case) { return test_case.param.what; });

struct AnswerInjection {
  std::string what;
  Moment at;
  std::vector<uint8_t> request;
  std::vector<uint8_t> answer_start;  // the injected bytes in their place
};

void PrintTo(const AnswerInjection& c, std::ostream* os) { *os << c.what; }

class Ti92AnswerInjectionTest : public Ti92FaultTest, public ::testing::WithParamInterface<AnswerInjection> {};

TEST_P(Ti92AnswerInjectionTest, TheInjectedBytesComeInTheAnswer) {
  const AnswerInjection& c = GetParam();
  faults().injections.push_back({c.at, {0xDE, 0xAD, 0xBE, 0xEF}});
  ASSERT_TRUE(link.send(c.request));
  const auto got = link.receive(c.answer_start.size());
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, c.answer_start);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, Ti92AnswerInjectionTest,
    ::testing::Values(AnswerInjection{"BeforeTheAnswerToAReadyCheck",
                                      Moment::kBeforeAnswer,
                                      pc_short(0x68),
                                      {0xDE, 0xAD, 0xBE, 0xEF, 0x89, 0x56, 0x00, 0x00}},
                      AnswerInjection{"BeforeTheRequestForData",
                                      Moment::kBeforeCts,
                                      lpt_test::pc_header("x", 0x0C, 10),
                                      {0x89, 0x56, 0x00, 0x00, 0xDE, 0xAD, 0xBE, 0xEF, 0x89, 0x09, 0x00, 0x00}},
                      AnswerInjection{"BeforeTheDisplay",
                                      Moment::kBeforeScreen,
                                      pc_short(0x6D),
                                      {0x89, 0x56, 0x00, 0x00, 0xDE, 0xAD, 0xBE, 0xEF, 0x89, 0x15, 0x00, 0x0F}}),
    [](const auto& test_case) { return test_case.param.what; });

struct VanishCase {
  std::string what;
  uint64_t after_bytes;
  int bits;
};

void PrintTo(const VanishCase& c, std::ostream* os) { *os << c.what; }

class Ti92VanishTest : public Ti92FaultTest, public ::testing::WithParamInterface<VanishCase> {};

TEST_P(Ti92VanishTest, SendingCalculatorStopsWhereThePlanSaysAndLetsGo) {
  const VanishCase& c = GetParam();
  faults().vanish = vcalc::FaultPlan::Vanish{vcalc::FaultPlan::Vanish::Direction::kSending, c.after_bytes, c.bits};
  const std::vector<uint8_t> header = hello_header();
  const auto first = link.receive(c.after_bytes);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, std::vector<uint8_t>(header.begin(), header.begin() + static_cast<long>(c.after_bytes)));
  EXPECT_FALSE(pc.get().has_value());
  EXPECT_EQ(device.read_status(), kIdle);
}

TEST_P(Ti92VanishTest, ReceivingCalculatorStopsWhereThePlanSaysAndNeverAcknowledges) {
  const VanishCase& c = GetParam();
  faults().vanish = vcalc::FaultPlan::Vanish{vcalc::FaultPlan::Vanish::Direction::kReceiving, c.after_bytes, c.bits};
  const std::vector<uint8_t> header = lpt_test::pc_header("abcdefgh", 0x0C, 10);  // 20 bytes
  for (uint64_t i = 0; i < c.after_bytes; ++i) ASSERT_TRUE(pc.put(header[i])) << "byte " << i;
  EXPECT_FALSE(pc.put(0xFF)) << "a byte of 1 bits: only the first bits are acknowledged";
  device.write_data(3);
  device.read_status();
  EXPECT_EQ(device.read_status(), kIdle) << "the calculator holds no line";
}

INSTANTIATE_TEST_SUITE_P(Points, Ti92VanishTest,
                         ::testing::Values(VanishCase{"AtOnce", 0, 0}, VanishCase{"InTheThirdByte", 2, 3},
                                           VanishCase{"BeforeTheLastBitOfAByte", 9, 7},
                                           VanishCase{"BetweenTwoPackets", 17, 0}),
                         [](const auto& test_case) { return test_case.param.what; });

struct FlipCase {
  std::size_t offset;
  uint8_t mask;
};

class Ti92FlipTest : public Ti92FaultTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(Ti92FlipTest, DataGoesOutWithTheBitFlippedAndTheTrueChecksum) {
  faults().flip = vcalc::FaultPlan::Flip{GetParam().offset, GetParam().mask};
  ASSERT_TRUE(link.receive_exactly(hello_header())) << "headers are left alone";
  ASSERT_TRUE(link.send(pc_short(0x56)) && link.send(pc_short(0x09)));
  ASSERT_TRUE(link.receive_exactly(kAck));
  const auto p = link.receive_packet();
  ASSERT_TRUE(p);
  std::vector<uint8_t> truth(4, 0);
  const std::vector<uint8_t> hello = vcalc::sample_variables().front().bytes;
  truth.insert(truth.end(), hello.begin(), hello.end());
  std::vector<uint8_t> expected = truth;
  expected[GetParam().offset] ^= GetParam().mask;
  EXPECT_EQ(p->data, expected);
  EXPECT_EQ(p->checksum, lpt_test::sum16(truth));
}

INSTANTIATE_TEST_SUITE_P(Bits, Ti92FlipTest,
                         ::testing::Values(FlipCase{0, 0x01}, FlipCase{5, 0x80}, FlipCase{13, 0xFF}));

TEST_F(Ti92FaultTest, FlipReachesTheDisplayToo) {
  faults().flip = vcalc::FaultPlan::Flip{3839, 0x01};
  ASSERT_TRUE(link.send(pc_short(0x6D)));
  ASSERT_TRUE(link.receive_exactly(kAck));
  const auto p = link.receive_packet();
  ASSERT_TRUE(p);
  const auto& display = calc().display().bytes();
  std::vector<uint8_t> truth(display.begin(), display.end());
  std::vector<uint8_t> expected = truth;
  expected.back() ^= 0x01;
  EXPECT_EQ(p->data, expected);
  EXPECT_EQ(p->checksum, lpt_test::sum16(truth));
}

TEST_F(Ti92FaultTest, AnnouncedLengthIsTheLengthSentWithTheDataCutOrPadded) {
  const auto& truth = calc().display().bytes();
  for (uint16_t length : {uint16_t{10}, uint16_t{0xFFFF}}) {
    faults().announced_length = length;
    ASSERT_TRUE(link.send(pc_short(0x6D)));
    ASSERT_TRUE(link.receive_exactly(kAck));
    const auto p = link.receive_packet();
    ASSERT_TRUE(p);
    ASSERT_EQ(p->length, length);
    ASSERT_EQ(p->data.size(), length);
    for (std::size_t i = 0; i < length; ++i) {
      ASSERT_EQ(p->data[i], i < truth.size() ? truth[i] : 0) << "byte " << i << " of " << length;
    }
    EXPECT_EQ(p->checksum, lpt_test::sum16(p->data));
    ASSERT_TRUE(link.send(pc_short(0x56)));
  }
}

TEST_F(Ti92FaultTest, HoldsBothLinesLowForItsTicksThenSendsAsUsual) {
  constexpr uint64_t kTicks = 2'000;
  faults().holds.push_back({Moment::kStartOfSending, kTicks});
  // The PC listens by reading the status; the calculator's clock is its port accesses.
  uint64_t reads = 0;
  uint8_t status = kIdle;
  while ((status = device.read_status()) == kIdle) ASSERT_LT(++reads, 10'000u);
  uint64_t held = 0;
  while ((status = device.read_status()) == 0) ASSERT_LT(++held, 10 * kTicks);
  EXPECT_GE(held + 1, kTicks);
  EXPECT_LE(held, kTicks + 2);
  ASSERT_TRUE(link.receive_exactly(hello_header()));
}

}  // namespace
