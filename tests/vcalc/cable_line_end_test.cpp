// The calculator's end of a cable file, byte for byte.
#include "vcalc/cable_line_end.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "ticables/cable_file.h"

namespace {

using ticables_support::CableFile;
using vcalc::CableLineEnd;

class CableLineEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path().empty());
    path = dir.file("cable");
    std::string error;
    pc = CableFile::open(path, error);
    ASSERT_TRUE(pc) << error;
  }
  void TearDown() override {
    pc.reset();
  }

  std::vector<uint8_t> bytes() const { return test::file_bytes(path); }

  std::unique_ptr<CableFile> open_calc_file() {
    std::string error;
    auto file = CableFile::open(path, error);
    EXPECT_TRUE(file) << error;
    return file;
  }

  test::TempDir dir{"vcalc"};
  std::string path;
  std::unique_ptr<CableFile> pc;  // the PC's end, written by hand
};

TEST_F(CableLineEndTest, WritesOnlyItsOwnBytesLinesThenCountOnChange) {
  auto file = open_calc_file();
  CableLineEnd end(*file);
  struct Step {
    uint8_t pull;
    uint8_t byte1;
    uint8_t byte3;
  };
  const Step steps[] = {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {3, 3, 2}, {2, 2, 3}, {0, 0, 4}, {0xFF, 3, 5}};
  for (const Step& step : steps) {
    end.pull(step.pull);
    std::vector<uint8_t> expected(CableFile::kSize, 0);
    expected[1] = step.byte1;
    expected[3] = step.byte3;
    ASSERT_EQ(bytes(), expected) << "after pulling " << int(step.pull);
  }
}

TEST_F(CableLineEndTest, StartsReleasedAndGoesOnCountingFromTheFile) {
  pc->store(CableFile::kCalcPulls, 2);  // left by an earlier calculator
  pc->store(CableFile::kCalcChanges, 255);
  auto file = open_calc_file();
  CableLineEnd end(*file);
  EXPECT_EQ(bytes()[1], 0);
  EXPECT_EQ(bytes()[3], 0);
}

TEST_F(CableLineEndTest, ReadsThePcsLinesAndCount) {
  auto file = open_calc_file();
  CableLineEnd end(*file);
  pc->store(CableFile::kPcPulls, 2);
  pc->store(CableFile::kPcChanges, 7);
  EXPECT_EQ(end.pc().pulls, 2);
  EXPECT_EQ(end.pc().changes, 7);
  pc->store(CableFile::kPcPulls, 0xFD);  // only the line bits mean anything
  EXPECT_EQ(end.pc().pulls, 1);
}

TEST_F(CableLineEndTest, PcListensWhenBothLinesStayReleased) {
  auto file = open_calc_file();
  CableLineEnd at_once(*file, std::chrono::microseconds{0});
  EXPECT_TRUE(at_once.pc_listening());
  pc->store(CableFile::kPcPulls, 1);
  pc->store(CableFile::kPcChanges, 1);
  EXPECT_FALSE(at_once.pc_listening());

  pc->store(CableFile::kPcPulls, 0);
  pc->store(CableFile::kPcChanges, 2);
  CableLineEnd after_an_hour(*file, std::chrono::hours{1});
  EXPECT_FALSE(after_an_hour.pc_listening());
}

// The PC's change count may come round to where it stood during a transfer
// that the idle calculator did not watch: our own pulls count as traffic.
TEST_F(CableLineEndTest, OurOwnPullsStartTheQuietTimeAgain) {
  auto file = open_calc_file();
  CableLineEnd end(*file, std::chrono::seconds(1));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!end.pc_listening()) ASSERT_LT(std::chrono::steady_clock::now(), deadline);
  end.pull(1);
  end.pull(0);
  EXPECT_FALSE(end.pc_listening());
}

}  // namespace
