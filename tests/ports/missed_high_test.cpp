#include "ports/missed_high.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using ports::MissedHighWatch;

struct Look {
  uint8_t calc_pulls;
  uint8_t calc_changes;
  uint8_t visible;  // what the PC must see
};

struct Case {
  std::string name;
  std::vector<Look> looks;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MissedHighTest : public ::testing::TestWithParam<Case> {};

TEST_P(MissedHighTest, PcSeesEachLookAsExpected) {
  MissedHighWatch watch;
  const auto& looks = GetParam().looks;
  for (std::size_t i = 0; i < looks.size(); ++i) {
    EXPECT_EQ(watch.visible_pulls(looks[i].calc_pulls, looks[i].calc_changes), looks[i].visible)
        << "look " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Looks, MissedHighTest,
    ::testing::Values(
        Case{"ReleaseAndPullAgainShowsOneHigh", {{1, 1, 1}, {1, 3, 0}, {1, 3, 1}, {1, 3, 1}}},
        Case{"SeenReleaseNeedsNoHelp", {{1, 1, 1}, {0, 2, 0}, {1, 3, 1}, {1, 3, 1}}},
        Case{"OneChangeOfTheOtherLineKeepsItLow", {{1, 1, 1}, {3, 2, 3}, {3, 2, 3}}},
        Case{"FirstSightCountsAsLowWhateverTheCount", {{2, 200, 2}, {2, 200, 2}}},
        Case{"CountWrapsAround", {{2, 255, 2}, {2, 1, 0}, {2, 1, 2}}},
        Case{"MovedByMoreThanTwoToo", {{1, 10, 1}, {1, 15, 0}, {1, 15, 1}}},
        Case{"EachLineOnItsOwn", {{1, 1, 1}, {0, 2, 0}, {2, 3, 2}, {2, 5, 0}, {3, 6, 3}}},
        Case{"ReportedOnceThenCountsFromTheNewPull",
             {{2, 0, 2}, {2, 2, 0}, {2, 3, 2}, {2, 4, 0}, {2, 4, 2}}}),
    [](const auto& test_case) { return test_case.param.name; });

}  // namespace
