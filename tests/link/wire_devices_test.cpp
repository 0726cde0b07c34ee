// put92, get92 and get92fast against the virtual TI-92's wire end, both
// in-process and over a virtual cable with the calculator in a second thread.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "link/wire.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "ports/cable_device.h"
#include "ports/virtual_device.h"
#include "tests/support/lpt1.h"
#include "ticables/cable_file.h"
#include "vcalc/cable_line_end.h"
#include "vcalc/cable_runner.h"
#include "vcalc/script.h"

namespace {

std::vector<uint8_t> every_byte_value() {
  std::vector<uint8_t> bytes;
  for (int v = 0; v < 256; ++v) bytes.push_back(uint8_t(v));
  return bytes;
}

// The calculator of a test: it takes 256 bytes, sends 256, then sends 256 more.
void script_calculator(vcalc::Calculator& calculator, vcalc::Script*& script) {
  script = &calculator.emplace_behaviour<vcalc::Script>();
  script->receive(256).send(every_byte_value()).send(every_byte_value());
}

void exchange_every_value() {
  totaltime = 0;
  abortcode = 0;
  for (int v = 0; v < 256; ++v) put92(char(v));
  for (int v = 0; v < 256; ++v) ASSERT_EQ(get92(), v);
  for (int v = 0; v < 256; ++v) ASSERT_EQ(get92fast(), v);
  EXPECT_EQ(abortcode, 0);
}

TEST(WireOnDevices, EveryByteValueBothWaysInProcess) {
  auto device = std::make_unique<ports::VirtualDevice>();
  vcalc::Script* script = nullptr;
  script_calculator(device->calculator(), script);
  auto& calculator = device->calculator();
  test::plug_in(std::move(device));
  exchange_every_value();
  EXPECT_EQ(script->received(), every_byte_value());
  EXPECT_TRUE(calculator.finished());
  platform::attach_lpt(0, nullptr);
}

TEST(WireOnDevices, EveryByteValueBothWaysOverACableWithTheCalculatorInAnotherThread) {
  std::string path = ::testing::TempDir() + "calcwire-wire-cable-" + std::to_string(getpid());
  unlink(path.c_str());
  std::string error;
  auto device = ports::CableDevice::open(path, error);
  ASSERT_TRUE(device) << error;
  auto file = ticables_support::CableFile::open(path, error);
  ASSERT_TRUE(file) << error;
  vcalc::CableLineEnd end(*file);
  vcalc::Calculator calculator(end);
  vcalc::Script* script = nullptr;
  script_calculator(calculator, script);
  std::atomic<bool> stop{false};
  std::thread runner([&] { vcalc::run_on_cable(end, calculator, stop, vcalc::RunUntil::kStoppedOrFinished); });

  platform::attach_lpt(1, std::move(device));
  lpt_out = peek(0x40, 0x0A);
  exchange_every_value();
  stop = true;
  runner.join();
  EXPECT_EQ(script->received(), every_byte_value());
  platform::attach_lpt(1, nullptr);
  unlink(path.c_str());
}

}  // namespace
