// The help-text stack and the progress bar with its lamps on row 25.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "help_stack_guard.h"
#include "screen_cells.h"
#include "userint/userint.h"

namespace {

using test_cells::AttrAt;
using test_cells::CharAt;

class HelpTextTest : public ::testing::Test {
 protected:
  HelpStackGuard guard;
};

TEST_F(HelpTextTest, PushHelpCopiesTheTextAndPopHelpTakesItOff) {
  char message[] = "first";
  PushHelp(message);
  std::strcpy(message, "later");
  PushHelp("second");
  EXPECT_EQ(HelpStack.Entries(), 2);
  EXPECT_STREQ(HelpStack.Top(), "second");
  PopHelp();
  EXPECT_EQ(HelpStack.Entries(), 1);
  EXPECT_STREQ(HelpStack.Top(), "first");
}

TEST_F(HelpTextTest, AFullStackDropsThePush) {
  for (int i = 0; i < 100; ++i) PushHelp(("text " + std::to_string(i)).c_str());
  ASSERT_EQ(HelpStack.Entries(), 100);
  PushHelp("one too many");
  EXPECT_EQ(HelpStack.Entries(), 100);
  EXPECT_STREQ(HelpStack.Top(), "text 99");
}

TEST_F(HelpTextTest, AnEmptyStackIgnoresThePop) {
  PopHelp();
  PopHelp();
  EXPECT_EQ(HelpStack.Entries(), 0);
  PushHelp("after");
  EXPECT_EQ(HelpStack.Entries(), 1);
  EXPECT_STREQ(HelpStack.Top(), "after");
}

constexpr uint8_t kBlock = 0xDB;

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_cells::FillPattern();
    before = test_cells::Snapshot();
    clearprogress();
  }

  // Row 25 holds `filled` blocks, then blanks to column 78, then dark lamps;
  // rows 1 to 24 are as they were.
  void ExpectBar(int filled) {
    for (int x = 1; x <= 78; ++x) {
      EXPECT_EQ(CharAt(x, 25), x <= filled ? kBlock : ' ') << "column " << x;
      EXPECT_EQ(AttrAt(x, 25), 0x7F) << "column " << x;
    }
    EXPECT_EQ(CharAt(79, 25), 'T');
    EXPECT_EQ(AttrAt(79, 25), 0x08);
    EXPECT_EQ(CharAt(80, 25), 'R');
    EXPECT_EQ(AttrAt(80, 25), 0x08);
    std::vector<uint8_t> now = test_cells::Snapshot();
    EXPECT_TRUE(std::equal(now.begin(), now.begin() + 3840, before.begin()));
  }

  std::vector<uint8_t> before;
};

TEST_F(ProgressTest, ClearDrawsAnEmptyBarAndDarkLamps) { ExpectBar(0); }

struct ProgressCase {
  int current;
  int total;
  int filled;
};

void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.current << " of " << c.total; }

std::string ShareName(const ::testing::TestParamInfo<ProgressCase>& param_info) {
  return test_cells::NumberName(param_info.param.current) + "Of" + test_cells::NumberName(param_info.param.total);
}

class ProgressShareTest : public ProgressTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressShareTest, FillsTheShareOf78CellsTruncated) {
  updateprogress(GetParam().current, GetParam().total);
  ExpectBar(GetParam().filled);
}

INSTANTIATE_TEST_SUITE_P(
    Shares, ProgressShareTest,
    ::testing::Values(ProgressCase{1, 78, 1}, ProgressCase{39, 78, 39}, ProgressCase{78, 78, 78},
                      ProgressCase{1, 100, 0}, ProgressCase{2, 3, 52}, ProgressCase{99, 100, 77},
                      ProgressCase{0, 5, 0}, ProgressCase{1, 1, 78}, ProgressCase{1, 49, 1},
                      ProgressCase{32767, 32767, 78}, ProgressCase{16384, 32767, 39}),
    ShareName);

// The quotient first, in double precision: where it lands just below a whole
// cell, the bar stays one short of the exact share.
INSTANTIATE_TEST_SUITE_P(
    QuotientFirst, ProgressShareTest,
    ::testing::Values(ProgressCase{15, 26, 44}, ProgressCase{31, 39, 61}, ProgressCase{45, 78, 44},
                      ProgressCase{62, 78, 61}, ProgressCase{30, 52, 44}, ProgressCase{14, 26, 42},
                      ProgressCase{16, 26, 48}),
    ShareName);

// Values the link never passes: the bar stays inside columns 1 to 78.
INSTANTIATE_TEST_SUITE_P(
    Hostile, ProgressShareTest,
    ::testing::Values(ProgressCase{0, 0, 0}, ProgressCase{5, 0, 0}, ProgressCase{-5, 0, 0},
                      ProgressCase{-1, 10, 0}, ProgressCase{-32768, 1, 0}, ProgressCase{11, 10, 78},
                      ProgressCase{32767, 1, 78}, ProgressCase{3, -4, 0}, ProgressCase{-3, -4, 58}),
    ShareName);

TEST_F(ProgressTest, TheBarOnlyGrowsUntilTheNextClear) {
  updateprogress(39, 78);
  updateprogress(1, 78);
  ExpectBar(39);
  clearprogress();
  updateprogress(1, 78);
  ExpectBar(1);
}

TEST_F(ProgressTest, UpdatesLeaveLitLampsAlone) {
  // The link lights a lamp by its attribute only.
  test_cells::Put(79, 25, 'T', 0x0C);
  test_cells::Put(80, 25, 'R', 0x0A);
  updateprogress(78, 78);
  updateprogress(500, 1);
  EXPECT_EQ(AttrAt(79, 25), 0x0C);
  EXPECT_EQ(AttrAt(80, 25), 0x0A);
  EXPECT_EQ(CharAt(79, 25), 'T');
  EXPECT_EQ(CharAt(80, 25), 'R');
}

}  // namespace
