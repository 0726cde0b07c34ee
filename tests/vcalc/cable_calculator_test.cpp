// The virtual calculator playing on a cable file in its own thread, the PC on
// the cable device: the two processes of a real set-up, in one.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "ports/cable_device.h"
#include "tests/support/pc_handshake.h"
#include "tests/support/temp_dir.h"
#include "ticables/cable_file.h"
#include "vcalc/cable_line_end.h"
#include "vcalc/cable_runner.h"
#include "vcalc/calculator.h"
#include "vcalc/script.h"

namespace {

using lpt_test::PcHandshake;

std::vector<uint8_t> every_byte_value() {
  std::vector<uint8_t> bytes;
  for (int v = 0; v < 256; ++v) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

class CableCalculatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    file = ticables_support::CableFile::open(path, error);
    ASSERT_TRUE(file) << error;
    pc_device = ports::CableDevice::open(path, error);
    ASSERT_TRUE(pc_device) << error;
    end = std::make_unique<vcalc::CableLineEnd>(*file);
    calculator = std::make_unique<vcalc::Calculator>(*end);
  }

  // Starts the calculator's thread; it ends when the script has run or the test stops it.
  void start(std::unique_ptr<vcalc::Behaviour> behaviour) {
    calculator->set_behaviour(std::move(behaviour));
    runner = std::thread([this] {
      vcalc::run_on_cable(*end, *calculator, stop, vcalc::RunUntil::kStoppedOrFinished);
    });
  }

  void finish() {
    if (runner.joinable()) runner.join();
  }

  void TearDown() override {
    stop = true;
    finish();
  }

  test::TempDir dir;
  std::string path = dir.file("cable");
  std::unique_ptr<ticables_support::CableFile> file;
  std::unique_ptr<ports::CableDevice> pc_device;
  std::unique_ptr<vcalc::CableLineEnd> end;
  std::unique_ptr<vcalc::Calculator> calculator;
  std::atomic<bool> stop{false};
  std::thread runner;
};

TEST_F(CableCalculatorTest, CalculatorReceivesEveryByteValue) {
  auto script = std::make_unique<vcalc::Script>();
  script->receive(256);
  const vcalc::Script& seen = *script;
  start(std::move(script));
  PcHandshake pc(*pc_device, PcHandshake::kUnlimitedPolls);
  for (uint8_t byte : every_byte_value()) ASSERT_TRUE(pc.put(byte)) << "stuck sending " << int(byte);
  finish();
  EXPECT_EQ(seen.received(), every_byte_value());
}

TEST_F(CableCalculatorTest, CalculatorSendsEveryByteValue) {
  auto script = std::make_unique<vcalc::Script>();
  script->send(every_byte_value());
  start(std::move(script));
  PcHandshake pc(*pc_device, PcHandshake::kUnlimitedPolls);
  std::vector<uint8_t> got;
  for (int i = 0; i < 256; ++i) {
    const auto byte = pc.get();
    ASSERT_TRUE(byte.has_value()) << "stuck receiving byte " << i;
    got.push_back(*byte);
  }
  EXPECT_EQ(got, every_byte_value());
}

TEST_F(CableCalculatorTest, EchoSurvivesEveryTurnOfDirection) {
  auto script = std::make_unique<vcalc::Script>();
  script->echo(256);
  start(std::move(script));
  PcHandshake pc(*pc_device, PcHandshake::kUnlimitedPolls);
  for (uint8_t byte : every_byte_value()) {
    ASSERT_TRUE(pc.put(byte)) << "stuck sending " << int(byte);
    const auto back = pc.get();
    ASSERT_TRUE(back.has_value()) << "stuck receiving the echo of " << int(byte);
    ASSERT_EQ(*back, byte);
  }
}

}  // namespace
