#include "ports/slots.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <set>
#include <string>

#include "platform/control.h"
#include "platform/hardware.h"
#include "tests/support/temp_dir.h"

namespace {

using ports::plan_slots;
using ports::SlotPlan;

struct Case {
  std::string name;
  std::map<std::string, std::string> env;
  std::set<std::string> ports_that_open;
  SlotPlan plan;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SlotsTest : public ::testing::TestWithParam<Case> {};

TEST_P(SlotsTest, PlansTheFourSlots) {
  const Case& c = GetParam();
  const SlotPlan plan = plan_slots(
      [&](const std::string& name) -> std::optional<std::string> {
        const auto it = c.env.find(name);
        if (it == c.env.end()) return std::nullopt;
        return it->second;
      },
      [&](const std::string& path) { return c.ports_that_open.count(path) > 0; });
  EXPECT_EQ(plan, c.plan);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, SlotsTest,
    ::testing::Values(
        Case{"NothingSetNoPorts", {}, {}, {"virtual", "", "", ""}},
        Case{"NothingSetPortsThatOpenComeFirst",
             {},
             {"/dev/parport0", "/dev/parport2"},
             {"/dev/parport0", "/dev/parport2", "virtual", ""}},
        Case{"NothingSetFourPortsLeaveNoRoom",
             {},
             {"/dev/parport0", "/dev/parport1", "/dev/parport2", "/dev/parport3"},
             {"/dev/parport0", "/dev/parport1", "/dev/parport2", "/dev/parport3"}},
        Case{"OnlyLpt2Virtual", {{"CALCWIRE_LPT2", "virtual"}}, {"/dev/parport0"}, {"", "virtual", "", ""}},
        Case{"NoneAndEmptyAreEmptySlots",
             {{"CALCWIRE_LPT1", "none"}, {"CALCWIRE_LPT3", ""}},
             {"/dev/parport0"},
             {"", "", "", ""}},
        Case{"EveryKind",
             {{"CALCWIRE_LPT1", "cable:/tmp/c"},
              {"CALCWIRE_LPT2", "/dev/parport1"},
              {"CALCWIRE_LPT3", "virtual"},
              {"CALCWIRE_LPT4", "cable:"}},
             {},
             {"cable:/tmp/c", "/dev/parport1", "virtual", "cable:"}}),
    [](const auto& test_case) { return test_case.param.name; });

TEST(OpenSlots, OpensThePlanAndLeavesEmptySlotsEmpty) {
  test::TempDir dir;
  std::array<std::unique_ptr<platform::lpt::Device>, ports::kSlotCount> devices;
  std::string error;
  ASSERT_TRUE(ports::open_slots({"", "virtual", "cable:" + dir.file("c"), ""}, devices, error)) << error;
  EXPECT_FALSE(devices[0]);
  ASSERT_TRUE(devices[1] && devices[2]);
  EXPECT_EQ(devices[1]->name(), "virtual");
  EXPECT_EQ(devices[2]->name(), "cable:" + dir.file("c"));
  EXPECT_FALSE(devices[3]);
}

TEST(OpenSlots, BadDeviceNameNamesTheVariableTheDeviceAndTheFix) {
  std::array<std::unique_ptr<platform::lpt::Device>, ports::kSlotCount> devices;
  std::string error;
  EXPECT_FALSE(ports::open_slots({"virtual", "", "/dev/no-such-parport", ""}, devices, error));
  EXPECT_NE(error.find("CALCWIRE_LPT3=/dev/no-such-parport"), std::string::npos) << error;
  EXPECT_NE(error.find("modprobe"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

// What the program does at start-up: the environment's devices behind the
// slots, their bases in the BIOS table (each test is a process of its own).
TEST(AttachSlots, PutsThePlannedDevicesBehindTheSlotsAndTheirBasesInTheBios) {
  test::TempDir dir;
  setenv("CALCWIRE_LPT1", "none", 1);
  setenv("CALCWIRE_LPT2", "virtual", 1);
  setenv("CALCWIRE_LPT3", ("cable:" + dir.file("c")).c_str(), 1);
  const base::Result<void> attached = ports::attach_slots_from_environment();
  ASSERT_TRUE(attached) << attached.error().message;
  EXPECT_EQ(platform::lpt_device(0), nullptr);
  ASSERT_NE(platform::lpt_device(1), nullptr);
  EXPECT_EQ(platform::lpt_device(1)->name(), "virtual");
  ASSERT_NE(platform::lpt_device(2), nullptr);
  EXPECT_EQ(platform::lpt_device(2)->name(), "cable:" + dir.file("c"));
  EXPECT_EQ(platform::lpt_device(3), nullptr);
  const uint16_t words[] = {peek(0x40, 0x08), peek(0x40, 0x0A), peek(0x40, 0x0C), peek(0x40, 0x0E)};
  EXPECT_EQ(words[0], 0);
  EXPECT_EQ(words[1], 0x278);
  EXPECT_EQ(words[2], 0x3BC);
  EXPECT_EQ(words[3], 0);
}

TEST(AttachSlots, ADeviceThatCannotOpenNamesItsSlotAndNoneIsAttached) {
  setenv("CALCWIRE_LPT1", "virtual", 1);
  setenv("CALCWIRE_LPT3", "/dev/no-such-parport", 1);
  const base::Result<void> attached = ports::attach_slots_from_environment();
  ASSERT_FALSE(attached);
  EXPECT_EQ(attached.error().kind, base::ErrorKind::kSystem);
  EXPECT_EQ(attached.error().message.rfind("LPT3: ", 0), 0u) << attached.error().message;
  EXPECT_NE(attached.error().message.find("/dev/no-such-parport"), std::string::npos) << attached.error().message;
  EXPECT_EQ(platform::lpt_device(0), nullptr);
  EXPECT_EQ(peek(0x40, 0x08), 0);
}

}  // namespace
