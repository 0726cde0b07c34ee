// The calculator's side of the handshake, step by step, against a PC end that
// the test moves by hand.
#include "vcalc/wire.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "vcalc/calculator.h"
#include "vcalc/line_end.h"
#include "vcalc/script.h"
#include "vcalc/ti92.h"
#include "vcalc/wire_record.h"

namespace {

using vcalc::kBothLines;
using vcalc::kD0Line;
using vcalc::kD1Line;

class HandMovedPc final : public vcalc::LineEnd {
 public:
  vcalc::PcEnd pc() override { return pc_; }
  void pull(uint8_t lines) override {
    if (lines != calc_pulls) ++calc_changes;
    calc_pulls = lines;
  }
  bool pc_listening() override { return listening; }
  uint64_t now() override { return clock; }

  void pc_pulls(uint8_t lines) {
    if (lines != pc_.pulls) ++pc_.changes;
    pc_.pulls = lines;
  }
  // A release and a new pull the calculator does not get to see as levels.
  void pc_releases_and_pulls_again() { pc_.changes = static_cast<uint8_t>(pc_.changes + 2); }

  uint8_t calc_pulls = 0;
  uint8_t calc_changes = 0;
  bool listening = false;
  uint64_t clock = 0;

 private:
  vcalc::PcEnd pc_{};
};

class WireTest : public ::testing::Test {
 protected:
  // Moves the PC's lines and lets the calculator catch up, as a driver would.
  void pc_pulls(uint8_t lines) {
    end.pc_pulls(lines);
    calc.poll();
  }

  // The PC's side of one bit the calculator sends; returns the bit.
  int pc_takes_bit() {
    const uint8_t line = end.calc_pulls;
    EXPECT_TRUE(line == kD0Line || line == kD1Line) << "calculator pulls " << int(line);
    pc_pulls(line ^ kBothLines);  // acknowledge on the other line
    EXPECT_EQ(end.calc_pulls, 0) << "calculator releases after the acknowledgement";
    pc_pulls(0);
    return line == kD0Line ? 1 : 0;
  }

  uint8_t pc_takes_byte() {
    int value = 0;
    for (int bit = 0; bit < 8; ++bit) value |= pc_takes_bit() << bit;
    return static_cast<uint8_t>(value);
  }

  // The PC's side of the low `bits` bits of a byte it sends.
  void pc_gives_bits(uint8_t value, int bits) {
    for (int bit = 0; bit < bits; ++bit, value >>= 1) {
      const uint8_t line = (value & 1) ? kD0Line : kD1Line;
      pc_pulls(line);
      EXPECT_EQ(end.calc_pulls, line ^ kBothLines) << "calculator acknowledges bit " << bit;
      pc_pulls(0);
    }
  }

  HandMovedPc end;
  vcalc::Calculator calc{end};
};

TEST_F(WireTest, SendsBitsLeastSignificantFirstOnTheirLines) {
  for (int value : {0x00, 0x01, 0x80, 0xA5, 0xFF}) {
    auto& script = calc.emplace_behaviour<vcalc::Script>();
    script.send({static_cast<uint8_t>(value)});
    calc.poll();
    int got = 0;
    for (int bit = 0; bit < 8; ++bit) got |= pc_takes_bit() << bit;
    EXPECT_EQ(got, value);
    EXPECT_TRUE(calc.finished());
    EXPECT_EQ(end.calc_pulls, 0);
  }
}

TEST_F(WireTest, SendingCalculatorHoldsItsLineUntilAcknowledged) {
  calc.emplace_behaviour<vcalc::Script>().send({0x01});
  calc.poll();
  EXPECT_EQ(end.calc_pulls, kD0Line);
  pc_pulls(kD0Line);  // the PC pulling the same line is no acknowledgement
  EXPECT_EQ(end.calc_pulls, kD0Line);
  pc_pulls(0);
  pc_pulls(kD1Line);
  EXPECT_EQ(end.calc_pulls, 0);
  // Waits for the PC to release before the next bit (a 0: D1).
  calc.poll();
  EXPECT_EQ(end.calc_pulls, 0);
  pc_pulls(0);
  EXPECT_EQ(end.calc_pulls, kD1Line);
}

TEST_F(WireTest, ReceivesAndAcknowledgesOnTheOtherLine) {
  auto& script = calc.emplace_behaviour<vcalc::Script>();
  script.receive(1);
  calc.poll();
  const uint8_t value = 0x6C;
  for (int bit = 0; bit < 8; ++bit) {
    const uint8_t line = ((value >> bit) & 1) ? kD0Line : kD1Line;
    pc_pulls(line);
    ASSERT_EQ(end.calc_pulls, line ^ kBothLines) << "bit " << bit;
    pc_pulls(0);
    ASSERT_EQ(end.calc_pulls, 0) << "bit " << bit;
  }
  EXPECT_EQ(script.received(), std::vector<uint8_t>{value});
}

TEST_F(WireTest, BothLinesPulledIsAZeroBitAcknowledgedOnD0) {
  auto& script = calc.emplace_behaviour<vcalc::Script>();
  script.receive(1);
  calc.poll();
  pc_pulls(kBothLines);
  EXPECT_EQ(end.calc_pulls, kD0Line);
  pc_pulls(0);
  for (int bit = 1; bit < 8; ++bit) {
    pc_pulls(kD0Line);
    pc_pulls(0);
  }
  EXPECT_EQ(script.received(), std::vector<uint8_t>{0xFE});
}

// Where the direction turns, the PC may release its acknowledgement and pull
// the same line for its own next bit before the calculator looks.
TEST_F(WireTest, PcCountMovingByTwoCountsAsARelease) {
  auto& script = calc.emplace_behaviour<vcalc::Script>();
  script.send({0x01}).receive(1);
  calc.poll();
  // The calculator's last bit is a 0 on D1; the PC acknowledges on D0.
  for (int bit = 0; bit < 7; ++bit) pc_takes_bit();
  ASSERT_EQ(end.calc_pulls, kD1Line);
  pc_pulls(kD0Line);
  ASSERT_EQ(end.calc_pulls, 0);
  // Released and pulled again for the PC's first bit, a 1, unseen as levels.
  end.pc_releases_and_pulls_again();
  calc.poll();
  EXPECT_EQ(end.calc_pulls, kD1Line) << "acknowledges the PC's first bit";
}

TEST_F(WireTest, OneChangeOfThePcsLinesIsNoRelease) {
  calc.emplace_behaviour<vcalc::Script>().send({0x01});
  calc.poll();
  pc_pulls(kD1Line);  // acknowledges the first bit
  ASSERT_EQ(end.calc_pulls, 0);
  pc_pulls(kBothLines);  // one change; D1 is still pulled
  EXPECT_EQ(end.calc_pulls, 0) << "still waiting for D1 to be released";
  pc_pulls(0);
  EXPECT_EQ(end.calc_pulls, kD1Line) << "the second bit";
}

TEST_F(WireTest, PausesAndListeningFollowTheLineEnd) {
  calc.emplace_behaviour<vcalc::Script>().wait_until_listening().hold_both_low(10).send({0x01});
  calc.poll();
  EXPECT_EQ(end.calc_pulls, 0);
  end.listening = true;
  calc.poll();
  EXPECT_EQ(end.calc_pulls, kBothLines);
  end.clock += 9;
  calc.poll();
  EXPECT_EQ(end.calc_pulls, kBothLines);
  end.clock += 1;
  calc.poll();
  EXPECT_EQ(end.calc_pulls, kD0Line) << "released both, then started its byte";
}

TEST_F(WireTest, StoppingMidByteLeavesTheRestUnsent) {
  auto& script = calc.emplace_behaviour<vcalc::Script>();
  script.stop_sending_after(0x03, 2);
  calc.poll();
  EXPECT_EQ(pc_takes_bit(), 1);
  EXPECT_EQ(pc_takes_bit(), 1);
  for (int i = 0; i < 100; ++i) calc.poll();
  EXPECT_EQ(end.calc_pulls, 0);
  EXPECT_FALSE(calc.finished());
  EXPECT_EQ(script.steps_done(), 0u);
}

TEST_F(WireTest, ReplacingTheBehaviourReleasesTheLines) {
  calc.emplace_behaviour<vcalc::Script>().send({0x00});
  calc.poll();
  ASSERT_EQ(end.calc_pulls, kD1Line);
  calc.set_behaviour(nullptr);
  EXPECT_EQ(end.calc_pulls, 0);
  EXPECT_TRUE(calc.finished());
  EXPECT_FALSE(calc.poll());
}

// Waits for one condition, then notes what the PC was doing.
class WaitsOnce final : public vcalc::Behaviour {
 public:
  enum class What { kListeningOrPull, kWriteOrPull };
  WaitsOnce(What what, const std::atomic<bool>* gate, uint32_t writes) : what_(what), gate_(gate), writes_(writes) {}
  vcalc::Task<void> run(vcalc::Wire& wire) override {
    if (what_ == What::kListeningOrPull) {
      seen = co_await wire.pc_pulls_or_listening(gate_);
    } else {
      seen = co_await wire.pc_pulls_or_writes(writes_);
    }
    woke = true;
  }
  bool woke = false;
  vcalc::PcEnd seen{};

 private:
  What what_;
  const std::atomic<bool>* gate_;
  uint32_t writes_;
};

TEST_F(WireTest, IdleWaitEndsOnAPullOrOnListeningWhileTheGateIsOpen) {
  std::atomic<bool> gate{false};
  auto& waits = calc.emplace_behaviour<WaitsOnce>(WaitsOnce::What::kListeningOrPull, &gate, 0);
  calc.poll();
  end.listening = true;
  calc.poll();
  EXPECT_FALSE(waits.woke) << "listening with the gate shut";
  gate = true;
  calc.poll();
  EXPECT_TRUE(waits.woke);
  EXPECT_EQ(waits.seen.pulls, 0);

  auto& pulled = calc.emplace_behaviour<WaitsOnce>(WaitsOnce::What::kListeningOrPull, nullptr, 0);
  end.listening = false;
  calc.poll();
  EXPECT_FALSE(pulled.woke);
  pc_pulls(kD1Line);
  EXPECT_TRUE(pulled.woke);
  EXPECT_EQ(pulled.seen.pulls, kD1Line);
}

TEST_F(WireTest, WriteWaitEndsWhenThePcsWriteCountMovesOrItPulls) {
  // A hand-moved PC counts its changes as its writes, as a cable does.
  auto& waits = calc.emplace_behaviour<WaitsOnce>(WaitsOnce::What::kWriteOrPull, nullptr, end.pc().changes);
  calc.poll();
  end.listening = true;
  calc.poll();
  EXPECT_FALSE(waits.woke) << "listening is no write";
  end.pc_releases_and_pulls_again();  // the count moves, the lines read released
  calc.poll();
  EXPECT_TRUE(waits.woke);
  EXPECT_EQ(waits.seen.pulls, 0);

  auto& pulled = calc.emplace_behaviour<WaitsOnce>(WaitsOnce::What::kWriteOrPull, nullptr, end.pc().changes);
  calc.poll();
  EXPECT_FALSE(pulled.woke);
  pc_pulls(kD0Line);
  EXPECT_TRUE(pulled.woke);
  EXPECT_EQ(pulled.seen.pulls, kD0Line);
}

TEST_F(WireTest, APauseBeyondTheClocksEndDoesNotWrapRound) {
  calc.emplace_behaviour<vcalc::Script>().hold_both_low(UINT64_MAX);
  end.clock = 5;
  calc.poll();
  end.clock = 1'000'000;
  calc.poll();
  EXPECT_EQ(end.calc_pulls, kBothLines);
}

using Direction = vcalc::WireRecord::Direction;
using Entry = vcalc::WireRecord::Entry;
// However slowly a loaded machine runs the test's side.
constexpr std::chrono::hours kNoGivingUp{24};

TEST_F(WireTest, RecordsEveryWholeByteInOrderWithTheWayItWent) {
  vcalc::WireRecord record;
  calc.wire().record_to(&record);
  calc.set_give_up_after(kNoGivingUp);
  auto& script = calc.emplace_behaviour<vcalc::Script>();
  script.receive(1).send({0x89, 0x56}).echo(1);
  calc.poll();
  pc_gives_bits(0x3A, 8);
  EXPECT_EQ(pc_takes_byte(), 0x89);
  EXPECT_EQ(pc_takes_byte(), 0x56);
  pc_gives_bits(0xF0, 8);
  EXPECT_EQ(pc_takes_byte(), 0xF0);
  ASSERT_TRUE(calc.finished());

  const std::vector<Entry> expected{{Direction::kFromPc, 0x3A},
                                    {Direction::kToPc, 0x89},
                                    {Direction::kToPc, 0x56},
                                    {Direction::kFromPc, 0xF0},
                                    {Direction::kToPc, 0xF0}};
  EXPECT_EQ(record.entries(), expected);
  EXPECT_EQ(record.text(), "> 3a\n< 89\n< 56\n> f0\n< f0\n");
}

// A byte is in the record once its last bit is done, and a byte cut off
// before that never is.
TEST_F(WireTest, RecordLeavesOutAByteCutOffBeforeItsLastBit) {
  vcalc::WireRecord record;
  calc.wire().record_to(&record);
  calc.set_give_up_after(kNoGivingUp);
  auto& sending = calc.emplace_behaviour<vcalc::Script>();
  sending.send({0xA5}).stop_sending_after(0xFF, 7);
  calc.poll();
  for (int bit = 0; bit < 7; ++bit) pc_takes_bit();
  EXPECT_TRUE(record.entries().empty()) << "seven bits of the first byte are no byte yet";
  pc_takes_bit();
  for (int bit = 0; bit < 7; ++bit) pc_takes_bit();
  ASSERT_EQ(sending.steps_done(), 1u);
  EXPECT_EQ(record.text(), "< a5\n");

  auto& receiving = calc.emplace_behaviour<vcalc::Script>();
  receiving.receive(1).stop_receiving_after(7);
  calc.poll();
  pc_gives_bits(0x0C, 8);
  pc_gives_bits(0xFF, 7);
  pc_pulls(kD0Line);  // the eighth bit begins and is never acknowledged
  EXPECT_EQ(end.calc_pulls, 0);
  EXPECT_EQ(record.text(), "< a5\n> 0c\n");
}

// The TI-92's packets go through the same bytes: a ready check and its
// acknowledgement, head by head.
TEST_F(WireTest, RecordSeesTheTi92sPacketsByteForByte) {
  vcalc::WireRecord record;
  calc.wire().record_to(&record);
  calc.set_give_up_after(kNoGivingUp);
  calc.emplace_behaviour<vcalc::Ti92>();
  calc.poll();
  for (uint8_t byte : {0x09, 0x68, 0x00, 0x00}) pc_gives_bits(byte, 8);
  std::vector<uint8_t> answer;
  for (int i = 0; i < 4; ++i) answer.push_back(pc_takes_byte());
  ASSERT_EQ(answer, (std::vector<uint8_t>{0x89, 0x56, 0x00, 0x00}));
  EXPECT_EQ(record.text(), "> 09\n> 68\n> 00\n> 00\n< 89\n< 56\n< 00\n< 00\n");

  calc.wire().record_to(nullptr);
  for (uint8_t byte : {0x09, 0x68, 0x00, 0x00}) pc_gives_bits(byte, 8);
  for (int i = 0; i < 4; ++i) pc_takes_byte();
  EXPECT_EQ(record.entries().size(), 8u) << "nothing added once the record is unset";
}

}  // namespace
