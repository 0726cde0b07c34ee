#include "ports/slots.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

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

}  // namespace
