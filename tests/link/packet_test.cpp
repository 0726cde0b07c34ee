// Packets on the wire against a calculator's side of the handshake: the exact
// bytes, the replies read to their end, the progress bar and the places where
// an ESC stops a routine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/status_lines.h"
#include "link/packet.h"
#include "link/wire.h"
#include "platform/console.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "platform/headless.h"
#include "tests/link/fake_calculator.h"
#include "tests/link/recording_listener.h"
#include "tests/support/lpt1.h"
#include "userint/memhook.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kEsc = 27;
constexpr uint8_t kBlock = 0xDB;
constexpr uint8_t kBarAttribute = 0x7F;
constexpr uint8_t kAfter = 0x42;  // a byte the calculator sends after the exchange under test
// Status reads in a row without the calculator moving before it presses ESC:
// a working exchange never needs more than one.
constexpr int kStuckReads = 2000;

uint8_t char_at(int column, int row) { return peekb(0xB800, uint16_t((row - 1) * 160 + (column - 1) * 2)); }
uint8_t attr_at(int column, int row) { return peekb(0xB800, uint16_t((row - 1) * 160 + (column - 1) * 2 + 1)); }

std::string row_text(int row, int from, int to) {
  std::string text;
  for (int column = from; column <= to; ++column) text += char(char_at(column, row));
  return text;
}

// Cells of the bar (row 25, columns 1 to 78) that hold a full block.
int filled_cells() {
  int filled = 0;
  for (int column = 1; column <= 78; ++column) {
    if (char_at(column, 25) == kBlock && attr_at(column, 25) == kBarAttribute) ++filled;
  }
  return filled;
}

void scribble_on_bottom_row() {
  for (int column = 1; column <= 80; ++column) {
    pokeb(0xB800, uint16_t(24 * 160 + (column - 1) * 2), 'z');
    pokeb(0xB800, uint16_t(24 * 160 + (column - 1) * 2 + 1), 0x1E);
  }
}

bool bar_is_reset() {
  for (int column = 1; column <= 78; ++column) {
    if (char_at(column, 25) != ' ' || attr_at(column, 25) != kBarAttribute) return false;
  }
  return char_at(79, 25) == 'T' && char_at(80, 25) == 'R';
}

// Keys typed but not read yet, read now.
size_t keys_left() {
  size_t keys = 0;
  for (; kbhit(); ++keys) getch();
  return keys;
}

class PacketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto device = std::make_unique<test::FakeCalculator>();
    calc = device.get();
    calc->esc_when_stuck(kStuckReads);
    test::plug_in(std::move(device));
    abortcode = 0;
    totaltime = 0;
    forget_keys();
    packet = tPacket{0, 0, 0, nullptr, 0};
  }
  void TearDown() override {
    std::free(packet.data);
    platform::attach_lpt(0, nullptr);
    forget_keys();
  }
  static void forget_keys() {
    platform::headless::clear_keys();
    keys_left();
  }

  // The wire is still in step: the calculator's next byte arrives as it was sent.
  void expect_in_step() {
    EXPECT_EQ(abortcode, 0);
    EXPECT_EQ(get92(), kAfter);
    EXPECT_EQ(abortcode, 0);
  }

  test::FakeCalculator* calc = nullptr;
  tPacket packet{};
  // The link's own lines (checksum error, broken cable), as the full-screen program shows them.
  StatusLines status_lines;
  report::Listening listening{status_lines};
};

// --- What the PC sends -----------------------------------------------------

struct SendCase {
  const char* name;
  std::function<void()> send;
  Bytes wire;
  bool resets_bar;
};

class PacketSendTest : public PacketTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(PacketSendTest, SendsExactlyItsBytes) {
  scribble_on_bottom_row();
  GetParam().send();
  EXPECT_EQ(calc->received(), GetParam().wire);
  EXPECT_EQ(calc->pc_writes().back(), 3);  // both lines released at the end
  EXPECT_EQ(abortcode, 0);
  if (GetParam().resets_bar) {
    EXPECT_TRUE(bar_is_reset());
  } else {
    EXPECT_EQ(row_text(25, 1, 78), std::string(78, 'z'));  // the fixed packets leave the bar alone
  }
}

unsigned char header_abc[9 + 15] = {0x2C, 0x01, 0x00, 0x00, 0x0C, 0x03, 'a', 'b', 'c'};

INSTANTIATE_TEST_SUITE_P(
    Packets, PacketSendTest,
    ::testing::Values(SendCase{"EndOfTransmissionCarriesTheCount", [] { sendeot(300); }, {0x09, 0x92, 0x2C, 0x01}, false},
                      SendCase{"Acknowledgement", [] { sendack(); }, {0x09, 0x56, 0x00, 0x00}, false},
                      SendCase{"AskForData", [] { askfordata(); }, {0x09, 0x09, 0x00, 0x00}, false},
                      SendCase{"LengthZeroPacketIsFourBytes",
                               [] {
                                 tPacket ready{PC_ID, CMD_READY, 0, nullptr, 0x1234};
                                 send_packet(&ready);
                               },
                               {0x09, 0x68, 0x00, 0x00},
                               true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PacketTest, AVariableHeaderGoesOutWithItsChecksumLowByteFirst) {
  tPacket header{PC_ID, CMD_VAR, 9, header_abc, 0x162};
  send_packet(&header);
  EXPECT_EQ(calc->received(),
            (Bytes{0x09, 0x06, 0x09, 0x00, 0x2C, 0x01, 0x00, 0x00, 0x0C, 0x03, 0x61, 0x62, 0x63, 0x62, 0x01}));
  EXPECT_EQ(filled_cells(), 78);
}

// --- What the PC reads -----------------------------------------------------

TEST_F(PacketTest, GetPacketReadsHeadDataAndChecksum) {
  calc->send({0x89, 0x15, 0x03, 0x00, 0xAA, 0xBB, 0xCC, 0x11, 0x22, kAfter});
  get_packet(&packet);
  EXPECT_EQ(packet.calc_type, CALC_ID);
  EXPECT_EQ(packet.command, CMD_DATA);
  EXPECT_EQ(packet.data_length, 3);
  ASSERT_NE(packet.data, nullptr);
  EXPECT_EQ(Bytes(packet.data, packet.data + 3 + PACKET_SLACK),
            (Bytes{0xAA, 0xBB, 0xCC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));  // the slack is zeroed
  EXPECT_EQ(packet.checksum, 0x2211);
  expect_in_step();
}

TEST_F(PacketTest, ALengthZeroPacketIsFourBytesAndStillResetsTheBar) {
  scribble_on_bottom_row();
  calc->send({0x89, 0x56, 0x00, 0x00, kAfter});
  get_packet(&packet);
  EXPECT_EQ(packet.command, CMD_ACK);
  EXPECT_EQ(packet.data_length, 0);
  EXPECT_NE(packet.data, nullptr);
  EXPECT_TRUE(bar_is_reset());
  expect_in_step();
}

TEST_F(PacketTest, AfterA78BytePacketTheBarIsFull) {
  scribble_on_bottom_row();
  Bytes wire = {0x89, 0x15, 78, 0x00};
  for (int i = 0; i < 78; ++i) wire.push_back(uint8_t(i));
  wire.insert(wire.end(), {0x00, 0x00});
  calc->send(wire);
  get_packet(&packet);
  EXPECT_EQ(filled_cells(), 78);
  EXPECT_EQ(char_at(79, 25), 'T');
  EXPECT_EQ(char_at(80, 25), 'R');
  EXPECT_EQ(attr_at(79, 25), 0x08);
  EXPECT_EQ(attr_at(80, 25), 0x08);
}

TEST_F(PacketTest, TheBarMovesBeforeEachDataByte) {
  Bytes wire = {0x89, 0x15, 78, 0x00};
  for (int i = 0; i < 78; ++i) wire.push_back(uint8_t(i));
  calc->send(wire);
  calc->stall_after_bits((4 + 10) * 8 + 3);  // inside the eleventh data byte
  platform::headless::push_key(kEsc);
  get_packet(&packet);
  EXPECT_EQ(abortcode, 1);
  EXPECT_EQ(filled_cells(), 11);  // 11 of 78 bytes announced: 11 cells
  EXPECT_EQ(packet.data[9], 9);
}

TEST_F(PacketTest, SendPacketMovesTheBarBeforeEachDataByte) {
  // 64 bytes: every share k / 64 is exact, and each byte adds more than one
  // cell, so a bar one byte late shows fewer cells at every byte.
  constexpr int kBytes = 64;
  std::vector<unsigned char> data(kBytes + 15);
  for (int i = 0; i < kBytes; ++i) data[size_t(i)] = uint8_t(i);
  tPacket out{PC_ID, CMD_DATA, kBytes, data.data(), 0};
  // The bar as the calculator last saw it while each byte was on its way.
  std::vector<int> cells_while(4 + kBytes + 2, -1);
  calc->hold_while([&] {
    std::size_t byte = calc->received().size();
    if (byte < cells_while.size()) cells_while[byte] = filled_cells();
    return false;
  });
  send_packet(&out);
  ASSERT_EQ(calc->received().size(), cells_while.size());
  // While data byte k goes out, the bar already counts it.
  for (int k = 1; k <= kBytes; ++k)
    EXPECT_EQ(cells_while[size_t(4 + k - 1)], k * 78 / kBytes) << "data byte " << k;
}

TEST_F(PacketTest, GetPacketDoesNothingOnceAborted) {
  abortcode = 1;
  calc->send({0x89, 0x56, 0x00, 0x00});
  get_packet(&packet);
  EXPECT_EQ(packet.data, nullptr);
  EXPECT_EQ(packet.command, 0);
  abortcode = 0;
  EXPECT_EQ(get92(), 0x89);  // nothing was read
}

// Every reply the calculator may give, through the three readers. Each must
// read exactly the reply, no more and no less.
struct ReplyCase {
  const char* name;
  Bytes reply;
  int16_t abortcode_after_ack;  // waitforack: 2 for a checksum error
  int askfordata_result;
  uint8_t command;
  uint16_t data_length;
  Bytes data;  // what get_packet stores
  uint16_t checksum;
};

class ReplyTest : public PacketTest, public ::testing::WithParamInterface<ReplyCase> {
 protected:
  void SetUp() override {
    PacketTest::SetUp();
    Bytes wire = GetParam().reply;
    wire.push_back(kAfter);
    calc->send(wire);
  }
};

TEST_P(ReplyTest, WaitForAckReadsTheWholeReply) {
  window(1, 1, 80, 25);
  gotoxy(1, 3);
  const std::string row_before = row_text(3, 1, 80);
  if (GetParam().abortcode_after_ack == 2) platform::headless::push_key('k');  // for "press a key"
  waitforack();
  EXPECT_EQ(abortcode, GetParam().abortcode_after_ack);
  if (abortcode == 2) {
    EXPECT_EQ(row_text(3, 1, 32), "    CHECKSUM ERROR (press a key)");
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 4);
    EXPECT_EQ(keys_left(), 0u);
    abortcode = 0;
  } else {
    EXPECT_EQ(row_text(3, 1, 80), row_before);  // nothing printed
  }
  expect_in_step();
}

TEST_P(ReplyTest, WaitForAskForDataReadsTheWholeReply) {
  EXPECT_EQ(waitforaskfordata(), GetParam().askfordata_result);
  expect_in_step();
}

TEST_P(ReplyTest, GetPacketReadsTheWholeReply) {
  get_packet(&packet);
  EXPECT_EQ(packet.calc_type, CALC_ID);
  EXPECT_EQ(packet.command, GetParam().command);
  EXPECT_EQ(packet.data_length, GetParam().data_length);
  ASSERT_NE(packet.data, nullptr);
  const Bytes& data = GetParam().data;
  EXPECT_EQ(Bytes(packet.data, packet.data + data.size()), data);
  if (!data.empty()) {
    EXPECT_EQ(packet.checksum, GetParam().checksum);
  }
  expect_in_step();
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyTest,
    ::testing::Values(ReplyCase{"Ack", {0x89, 0x56, 0x00, 0x00}, 0, 0, CMD_ACK, 0, {}, 0},
                      ReplyCase{"AckWithStatus", {0x89, 0x56, 0x01, 0x00}, 0, 0, CMD_ACK, 1, {}, 0},
                      ReplyCase{"ClearToSend", {0x89, 0x09, 0x00, 0x00}, 0, 1, CMD_ASKFORDATA, 0, {}, 0},
                      ReplyCase{"ClearToSendWithStatus", {0x89, 0x09, 0x00, 0x01}, 0, 0, CMD_ASKFORDATA, 0x100, {}, 0},
                      ReplyCase{"Refusal",
                                {0x89, 0x36, 0x05, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x06, 0x00},
                                0,
                                0,
                                CMD_SKIP,
                                5,
                                {0x05, 0x00, 0x01, 0x00, 0x00},
                                0x0006},
                      ReplyCase{"ChecksumError", {0x89, 0x5A, 0x00, 0x00}, 2, 0, CMD_CHECKSUM_ERROR, 0, {}, 0},
                      ReplyCase{"ChecksumErrorWithStatus", {0x89, 0x5A, 0x02, 0x00}, 2, 0, CMD_CHECKSUM_ERROR, 2, {}, 0},
                      ReplyCase{"UnknownCommandCarriesData",
                                {0x89, 0x47, 0x02, 0x00, 0x10, 0x20, 0x30, 0x00},
                                0,
                                0,
                                0x47,
                                2,
                                {0x10, 0x20},
                                0x0030}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PacketTest, AReplyFromAnotherMachineIsNotAskingForData) {
  calc->send({0x09, 0x09, 0x00, 0x00, kAfter});
  EXPECT_EQ(waitforaskfordata(), 0);
  expect_in_step();
}

// A refused variable, then an accepted one: the refusal's data must be read
// off the wire, or the PC's next header would meet the calculator still sending.
TEST_F(PacketTest, AfterARefusalTheNextVariableGoesThrough) {
  const Bytes ack = {0x89, 0x56, 0x00, 0x00};
  const Bytes refusal = {0x89, 0x36, 0x05, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x06, 0x00};
  const Bytes cts = {0x89, 0x09, 0x00, 0x00};
  const Bytes header_wire = {0x09, 0x06, 0x09, 0x00, 0x2C, 0x01, 0x00, 0x00, 0x0C, 0x03, 0x61, 0x62, 0x63, 0x62, 0x01};
  unsigned char var[7 + 20] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x41, 0x42};
  const Bytes data_wire = {0x09, 0x15, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x41, 0x42, 0x83, 0x00};
  const Bytes ack_wire = {0x09, 0x56, 0x00, 0x00};
  const Bytes eot_wire = {0x09, 0x92, 0x03, 0x00};

  Bytes after_refusal = ack;
  after_refusal.insert(after_refusal.end(), refusal.begin(), refusal.end());
  Bytes after_header = ack;
  after_header.insert(after_header.end(), cts.begin(), cts.end());
  calc->reply_after(15, after_refusal);
  calc->reply_after(30, after_header);
  calc->reply_after(30 + 4 + 13, ack);
  calc->reply_after(30 + 4 + 13 + 4, ack);

  tPacket header{PC_ID, CMD_VAR, 9, header_abc, 0x162};
  tPacket data{PC_ID, CMD_DATA, 7, var, 0x83};
  send_packet(&header);
  waitforack();
  EXPECT_EQ(waitforaskfordata(), 0);
  send_packet(&header);
  waitforack();
  EXPECT_EQ(waitforaskfordata(), 1);
  sendack();
  send_packet(&data);
  waitforack();
  sendeot(3);
  waitforack();
  EXPECT_EQ(abortcode, 0);

  Bytes expected = header_wire;
  for (const Bytes* next : {&header_wire, &ack_wire, &data_wire, &eot_wire}) {
    expected.insert(expected.end(), next->begin(), next->end());
  }
  EXPECT_EQ(calc->received(), expected);
}

// --- Where an ESC stops a routine --------------------------------------------

// Two ESCs are waiting when the calculator stalls inside a byte: the first
// aborts that byte; the second is taken only if the routine goes on to wait
// for another byte.
struct EscCase {
  const char* name;
  bool calculator_sends;  // a data packet; otherwise the PC sends
  int bits_before_stall;
  std::function<void(tPacket*)> run;
  size_t escs_left;
};

class EscTest : public PacketTest, public ::testing::WithParamInterface<EscCase> {};

TEST_P(EscTest, StopsAtTheNextTestOfAbortcode) {
  if (GetParam().calculator_sends) calc->send({0x89, 0x15, 0x03, 0x00, 0xAA, 0xBB, 0xCC, 0x11, 0x22});
  calc->stall_after_bits(GetParam().bits_before_stall);
  platform::headless::push_keys("\x1B\x1B");
  GetParam().run(&packet);
  EXPECT_EQ(abortcode, 1);
  EXPECT_EQ(keys_left(), GetParam().escs_left);
}

constexpr int kByte = 8;

INSTANTIATE_TEST_SUITE_P(
    Places, EscTest,
    ::testing::Values(EscCase{"GetPacketMachineId", true, 3, [](tPacket* p) { get_packet(p); }, 1},
                      EscCase{"GetPacketLengthLowByteStillAwaitsHighByte", true, 2 * kByte + 3,
                              [](tPacket* p) {
                                get_packet(p);
                                EXPECT_EQ(p->data, nullptr);
                              },
                              0},
                      EscCase{"GetPacketDataByte", true, 5 * kByte + 3,
                              [](tPacket* p) {
                                get_packet(p);
                                EXPECT_EQ(p->data[0], 0xAA);
                              },
                              1},
                      EscCase{"GetPacketChecksumLowByteStillAwaitsHighByte", true, 7 * kByte + 3,
                              [](tPacket* p) { get_packet(p); }, 0},
                      EscCase{"SendackAfterFirstByte", false, kByte + 3, [](tPacket*) { sendack(); }, 1},
                      EscCase{"SendeotCommand", false, kByte + 3, [](tPacket*) { sendeot(300); }, 1},
                      EscCase{"SendeotCountLowByteStillSendsHighByte", false, 2 * kByte + 3, [](tPacket*) { sendeot(300); }, 0},
                      EscCase{"SendPacketLengthLowByteStillSendsHighByte", false, 2 * kByte + 3,
                              [](tPacket*) {
                                tPacket out{PC_ID, CMD_DATA, 3, header_abc, 0};
                                send_packet(&out);
                              },
                              0},
                      EscCase{"WaitforackFirstLengthByte", true, 2 * kByte + 3, [](tPacket*) { waitforack(); }, 1},
                      EscCase{"WaitforaskfordataCommand", true, kByte + 3,
                              [](tPacket*) { EXPECT_EQ(waitforaskfordata(), 1); }, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// --- A buffer that cannot be had ---------------------------------------------

TEST_F(PacketTest, GetPacketStopsTheProgramWhenNoBufferCanBeHad) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        calc->send({0x89, 0x15, 0x03, 0x00, 0xAA, 0xBB, 0xCC, 0x11, 0x22});
        FailMemoryAfter(0);
        get_packet(&packet);
        std::_Exit(0);  // only reached if get_packet went on without a buffer
      },
      ::testing::ExitedWithCode(3), "");
}

// --- What the listener in place hears ----------------------------------------

// Every data byte that moved, either way, counted over the whole transfer:
// each packet's bytes are added once its last one has moved; the short
// packets and the heads and checksums count for nothing.
TEST_F(PacketTest, TheListenerCountsEveryDataByteOfTheTransfer) {
  test::RecordingListener heard;
  report::Listening transfer(heard, 100);
  calc->send({0x89, 0x15, 0x03, 0x00, 0xAA, 0xBB, 0xCC, 0x11, 0x22, 0x89, 0x56, 0x00, 0x00});
  get_packet(&packet);
  std::free(packet.data);
  packet = tPacket{};
  get_packet(&packet);
  tPacket header{PC_ID, CMD_VAR, 9, header_abc, 0x162};
  send_packet(&header);
  sendack();
  std::vector<test::RecordingListener::Progress> expected;
  for (uint64_t done = 1; done <= 12; ++done) expected.push_back({done, 100});
  EXPECT_EQ(heard.progress_calls(), expected);
  EXPECT_TRUE(heard.events().empty());
}

TEST_F(PacketTest, ABytePacketEndedByEscCountsOnlyTheBytesThatCame) {
  test::RecordingListener heard;
  report::Listening transfer(heard);
  calc->send({0x89, 0x15, 0x05, 0x00, 0xAA, 0xBB});  // and then nothing: ESC
  get_packet(&packet);
  EXPECT_EQ(abortcode, 1);
  EXPECT_EQ(heard.progress_calls(), (std::vector<test::RecordingListener::Progress>{{1, 0}, {2, 0}}));
  abortcode = 0;
}

// The checksum error the calculator reports is an event: with a listener of
// its own in place, nothing is printed and no key is awaited.
TEST_F(PacketTest, AChecksumErrorReplyIsToldToTheListenerInPlace) {
  window(1, 1, 80, 25);
  gotoxy(1, 3);
  const std::string row_before = row_text(3, 1, 80);
  test::RecordingListener heard;
  report::Listening transfer(heard);
  calc->send({0x89, 0x5A, 0x00, 0x00, kAfter});
  waitforack();
  EXPECT_EQ(abortcode, 2);
  EXPECT_EQ(heard.kinds(), std::vector<report::EventKind>{report::EventKind::checksum_error});
  EXPECT_EQ(row_text(3, 1, 80), row_before);
  abortcode = 0;
  expect_in_step();
}

// A transfer that ends gives the listener before it back its place and figures.
TEST_F(PacketTest, AFinishedTransferGivesTheOuterListenerBackItsCount) {
  test::RecordingListener outer, inner;
  report::Listening outer_transfer(outer, 50);
  calc->send({0x89, 0x15, 0x02, 0x00, 0xAA, 0xBB, 0x00, 0x00, 0x89, 0x15, 0x01, 0x00, 0xCC, 0x00, 0x00});
  get_packet(&packet);
  {
    report::Listening inner_transfer(inner, 9);
    std::free(packet.data);
    packet = tPacket{};
    get_packet(&packet);
  }
  tPacket header{PC_ID, CMD_VAR, 9, header_abc, 0x162};
  send_packet(&header);
  EXPECT_EQ(inner.progress_calls(), (std::vector<test::RecordingListener::Progress>{{1, 9}}));
  EXPECT_EQ(outer.progress_calls().size(), 2u + 9u);
  EXPECT_EQ(outer.last_progress(), (test::RecordingListener::Progress{11, 50}));
}

}  // namespace
