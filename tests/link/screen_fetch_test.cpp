// The screen fetch against a calculator's side of the handshake: what it
// sends, what it reads into the display, what it reports and how it ends,
// for a whole copy, a calculator that stops at each point of the exchange
// (ESC then ends the wait) and answers that are not the display.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/report.h"
#include "link/screen_fetch.h"
#include "link/wire.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "tests/link/fake_calculator.h"

namespace {

constexpr int kRequestBits = 4 * 8;
constexpr int kAnswerHeadBits = 8 * 8;
constexpr int kDisplayBits = kDisplayBytes * 8;
constexpr int kChecksumBits = 2 * 8;
constexpr uint8_t kUntouched = 0x5A;  // what the display buffer holds before the copy

std::vector<uint8_t> some_display() {
  std::vector<uint8_t> display(kDisplayBytes);
  for (int k = 0; k < kDisplayBytes; ++k) display[std::size_t(k)] = uint8_t(k * 7 + k / 30);
  return display;
}

// The calculator's acknowledgement of the request, then the display's packet
// with `display_bytes` of its bytes and, when all of them, its checksum
// (`checksum_bytes` of it, the sum itself plus `checksum_error`).
struct Answer {
  uint8_t acknowledgement = 0x56;
  uint16_t length = uint16_t(kDisplayBytes);
  int display_bytes = kDisplayBytes;
  int checksum_bytes = 2;
  uint16_t checksum_error = 0;
};

std::vector<uint8_t> answer_bytes(const Answer& answer, const std::vector<uint8_t>& display) {
  std::vector<uint8_t> bytes = {0x89, answer.acknowledgement, 0x00, 0x00,
                                0x89, 0x15, uint8_t(answer.length), uint8_t(answer.length >> 8)};
  uint16_t sum = 0;
  for (int k = 0; k < answer.display_bytes; ++k) {
    bytes.push_back(display[std::size_t(k)]);
    sum = uint16_t(sum + display[std::size_t(k)]);
  }
  if (answer.display_bytes == kDisplayBytes) {
    sum = uint16_t(sum + answer.checksum_error);
    if (answer.checksum_bytes > 0) bytes.push_back(uint8_t(sum));
    if (answer.checksum_bytes > 1) bytes.push_back(uint8_t(sum >> 8));
  }
  return bytes;
}

// What a face hears: every progress call, checked against the bytes already
// in place, and the kinds of the events.
class Hearing final : public report::Listener {
 public:
  Hearing(const std::vector<uint8_t>& buffer, const std::vector<uint8_t>& display)
      : buffer_(buffer), display_(display) {}
  void progress(uint64_t done, uint64_t total) override {
    ++calls;
    if (done != last_done + 1 || total != uint64_t(kDisplayBytes)) steady = false;
    if (done >= 1 && buffer_[done - 1] != display_[done - 1]) steady = false;
    last_done = done;
  }
  void event(const report::Event& event) override { events.push_back(event.kind); }

  uint64_t calls = 0;
  uint64_t last_done = 0;
  bool steady = true;  // each call one byte more, of 3,840, that byte in place
  std::vector<report::EventKind> events;

 private:
  const std::vector<uint8_t>& buffer_;
  const std::vector<uint8_t>& display_;
};

using Kind = ScreenFetchKind;
using Event = report::EventKind;
const std::vector<uint8_t> kRequest = {0x09, 0x6D, 0x00, 0x00};
const std::vector<uint8_t> kWholeExchange = {0x09, 0x6D, 0x00, 0x00, 0x09, 0x56, 0x00, 0x00};

struct FetchCase {
  std::string what;
  Answer answer;
  int stall_after_bits = -1;  // the calculator stops after this many bit steps; -1 never
  int16_t abortcode_before = 0;
  Kind kind;
  int received;
  std::vector<Event> events;
  std::vector<uint8_t> pc_sent;
};

void PrintTo(const FetchCase& c, std::ostream* out) { *out << c.what; }

class ScreenFetchTest : public ::testing::TestWithParam<FetchCase> {
 protected:
  void SetUp() override {
    auto device = std::make_unique<test::FakeCalculator>();
    calc = device.get();
    platform::attach_lpt(0, std::move(device));
    lpt_out = peek(0x40, 8);
    totaltime = 0;
    platform::discard_keys();
    forget_abandoned_exchange();
  }
  void TearDown() override {
    platform::attach_lpt(0, nullptr);
    forget_abandoned_exchange();
    abortcode = 0;
  }

  test::FakeCalculator* calc = nullptr;
};

TEST_P(ScreenFetchTest, ReadsReportsAndEndsAsTheCalculatorAnswers) {
  const FetchCase& c = GetParam();
  const std::vector<uint8_t> display = some_display();
  calc->reply_after(4, answer_bytes(c.answer, display));
  if (c.stall_after_bits >= 0) calc->stall_after_bits(c.stall_after_bits);
  calc->esc_when_stuck(100000);
  abortcode = c.abortcode_before;
  const std::vector<uint8_t> characters_before = [] {
    std::vector<uint8_t> characters;
    for (int i = 0; i < 4000; i += 2) characters.push_back(platform::text_cells()[i]);
    return characters;
  }();

  std::vector<uint8_t> buffer(kDisplayBytes, kUntouched);
  Hearing hearing(buffer, display);
  const ScreenFetch fetched = fetch_screen(std::span<uint8_t, kDisplayBytes>(buffer.data(), kDisplayBytes), hearing);

  EXPECT_EQ(fetched.kind, c.kind);
  EXPECT_EQ(fetched.message.empty(), c.kind == Kind::copied) << fetched.message;
  EXPECT_EQ(fetched.received, c.received);
  EXPECT_EQ(calc->received(), c.pc_sent);
  EXPECT_EQ(hearing.events, c.events);
  EXPECT_TRUE(hearing.steady);
  EXPECT_EQ(hearing.calls, uint64_t(c.received));
  for (int k = 0; k < kDisplayBytes; ++k) {
    const uint8_t want = k < c.received ? display[std::size_t(k)] : kUntouched;
    ASSERT_EQ(buffer[std::size_t(k)], want) << "display byte " << k;
  }
  EXPECT_EQ(abortcode != 0, c.kind == Kind::aborted) << "an ESC leaves abortcode set, a copy that ends clears it";
  for (int i = 0; i < 4000; i += 2) {
    ASSERT_EQ(platform::text_cells()[i], characters_before[std::size_t(i / 2)]) << "the fetch printed at cell " << i / 2;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ScreenFetchTest,
    ::testing::Values(
        FetchCase{"TheWholeDisplay", {}, -1, 0, Kind::copied, kDisplayBytes, {}, kWholeExchange},
        FetchCase{"AfterAnEarlierEscLeftItsFlag", {}, -1, 1, Kind::copied, kDisplayBytes, {}, kWholeExchange},
        FetchCase{"StopsInTheRequest", {}, 20, 0, Kind::aborted, 0, {Event::aborted}, {0x09, 0x6D}},
        FetchCase{"StopsInTheAnswersHead", {}, kRequestBits + 40, 0, Kind::aborted, 0, {Event::aborted}, kRequest},
        FetchCase{"StopsAfter1000DisplayBytes", {.display_bytes = 1000}, -1, 0, Kind::aborted, 1000,
                  {Event::aborted}, kRequest},
        FetchCase{"StopsInTheChecksum", {.checksum_bytes = 1}, -1, 0, Kind::aborted, kDisplayBytes,
                  {Event::aborted}, kRequest},
        FetchCase{"StopsInThePcsAcknowledgement", {},
                  kRequestBits + kAnswerHeadBits + kDisplayBits + kChecksumBits + 12, 0, Kind::aborted,
                  kDisplayBytes, {Event::aborted}, {0x09, 0x6D, 0x00, 0x00, 0x09}},
        FetchCase{"AWrongChecksum", {.checksum_error = 1}, -1, 0, Kind::damaged, kDisplayBytes,
                  {Event::damaged_data}, kWholeExchange},
        FetchCase{"AnErrorInPlaceOfTheAcknowledgement", {.acknowledgement = 0x5A}, -1, 0, Kind::bad_answer,
                  kDisplayBytes, {Event::bad_packet}, kWholeExchange},
        FetchCase{"APacketOfAnotherLength", {.length = 0x0E00}, -1, 0, Kind::bad_answer, kDisplayBytes,
                  {Event::bad_packet}, kWholeExchange}),
    [](const auto& point) { return point.param.what; });

TEST(ScreenFetchAnswer, SaysWhatTheCalculatorAnsweredInstead) {
  auto device = std::make_unique<test::FakeCalculator>();
  test::FakeCalculator& calc = *device;
  platform::attach_lpt(0, std::move(device));
  lpt_out = peek(0x40, 8);
  platform::discard_keys();
  calc.reply_after(4, answer_bytes({.acknowledgement = 0x5A}, some_display()));
  std::vector<uint8_t> buffer(kDisplayBytes);
  const ScreenFetch fetched =
      fetch_screen(std::span<uint8_t, kDisplayBytes>(buffer.data(), kDisplayBytes), report::nobody());
  EXPECT_EQ(fetched.message, "the calculator answered 89 5A 00 00 89 15 00 0F, not with its display");
  platform::attach_lpt(0, nullptr);
}

}  // namespace
