#include "ports/cable_device.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "ticables/cable_file.h"

namespace {

using ports::CableDevice;
using platform::lpt::kStatusD0High;
using platform::lpt::kStatusD1High;
using ticables_support::CableFile;
using test::file_bytes;

constexpr uint8_t kIdle = kStatusD0High | kStatusD1High;

class CableDeviceTest : public ::testing::Test {
 protected:
  std::unique_ptr<CableDevice> open_pc() {
    std::string error;
    auto device = CableDevice::open(path, error);
    EXPECT_TRUE(device) << error;
    return device;
  }
  // The calculator's end, written straight into the file.
  std::unique_ptr<CableFile> open_calc() {
    std::string error;
    auto file = CableFile::open(path, error);
    EXPECT_TRUE(file) << error;
    return file;
  }

  test::TempDir dir;
  std::string path = dir.file("cable");
};

TEST_F(CableDeviceTest, MissingFileIsCreatedAsSixtyFourZeros) {
  auto pc = open_pc();
  ASSERT_TRUE(pc);
  EXPECT_EQ(file_bytes(path), std::vector<uint8_t>(64, 0));
  EXPECT_EQ(pc->name(), "cable:" + path);
  EXPECT_EQ(pc->read_status(), kIdle);
}

// What a cable path may name. Both ends open it the same way; a file that is
// no cable is refused by either and left exactly as it was.
struct PathCase {
  const char* what;
  std::optional<std::vector<uint8_t>> contents;  // none: the path is missing
  bool used;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.what; }

std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> cable_with(std::size_t index, uint8_t value, std::size_t size = 64) {
  std::vector<uint8_t> bytes(size, 0);
  bytes[index] = value;
  return bytes;
}

std::vector<uint8_t> group_file() {
  std::vector<uint8_t> bytes = bytes_of("**TI92**");
  bytes.resize(80, 0x01);
  return bytes;
}

std::vector<uint8_t> a_cable_in_use() {
  std::vector<uint8_t> bytes(64, 0);
  bytes[CableFile::kCalcPulls] = 3;
  bytes[CableFile::kPcChanges] = 200;
  bytes[CableFile::kCalcChanges] = 255;
  return bytes;
}

class CablePathTest : public ::testing::TestWithParam<PathCase> {
 protected:
  void SetUp() override {
    if (!GetParam().contents) return;
    test::write_file(path, *GetParam().contents);
    // An old time, so that any write would show in it.
    const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  // The bytes and the modification time, as the file system has them.
  std::pair<std::vector<uint8_t>, std::optional<timespec>> state() const {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {{}, std::nullopt};
    return {file_bytes(path), info.st_mtim};
  }
  void expect_opened_or_refused(bool opened, const std::string& error) {
    const PathCase& c = GetParam();
    if (!c.used) {
      EXPECT_FALSE(opened);
      EXPECT_NE(error.find(path), std::string::npos) << error;
      EXPECT_NE(error.find("calcwire-vcalc"), std::string::npos) << "says what makes a cable file: " << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    } else {
      EXPECT_TRUE(opened) << error;
    }
    const auto [bytes, mtime] = state();
    if (!c.contents) {
      EXPECT_EQ(bytes, std::vector<uint8_t>(64, 0)) << "created as zeros";
    } else if (c.contents->empty()) {
      EXPECT_EQ(bytes, std::vector<uint8_t>(64, 0)) << "grown to zeros";
    } else {
      EXPECT_EQ(bytes, *c.contents) << "byte for byte as it was";
      ASSERT_TRUE(mtime);
      EXPECT_EQ(mtime->tv_sec, 1'000'000'000) << "not even its time changed";
    }
  }

  test::TempDir dir;
  std::string path = dir.file("MINE.92@");
};

TEST_P(CablePathTest, TheCalculatorEndUsesOnlyACable) {
  std::string error;
  auto file = CableFile::open(path, error);
  const bool opened = file != nullptr;
  file.reset();
  expect_opened_or_refused(opened, error);
}

TEST_P(CablePathTest, ThePcEndUsesOnlyACable) {
  std::string error;
  auto pc = CableDevice::open(path, error);
  const bool opened = pc != nullptr;
  pc.reset();
  expect_opened_or_refused(opened, error);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, CablePathTest,
    ::testing::Values(PathCase{"Missing", std::nullopt, true},
                      PathCase{"Empty", std::vector<uint8_t>{}, true},
                      PathCase{"ACableInUse", a_cable_in_use(), true},
                      PathCase{"AGroupFile", group_file(), false},
                      PathCase{"AShortTextFile", bytes_of("notes for the calculator\n"), false},
                      PathCase{"SixtyFourBytesWithAReservedByteSet", cable_with(63, 1), false},
                      PathCase{"SixtyFourBytesWithANonLineBitInByteZero", cable_with(0, 4), false},
                      PathCase{"SixtyFourBytesWithANonLineBitInByteOne", cable_with(1, 0x80), false},
                      PathCase{"SixtyFiveZeros", std::vector<uint8_t>(65, 0), false},
                      PathCase{"SixtyThreeZeros", std::vector<uint8_t>(63, 0), false}),
    [](const auto& test_case) { return std::string(test_case.param.what); });

TEST_F(CableDeviceTest, DataWritesGoToByteZeroAndCountOnlyChanges) {
  auto pc = open_pc();
  ASSERT_TRUE(pc);
  struct Step {
    uint8_t data;
    uint8_t byte0;
    uint8_t byte2;
  };
  const Step steps[] = {
      {3, 0, 0},  // already released: no change, no count
      {2, 1, 1}, {2, 1, 1}, {3, 0, 2}, {1, 2, 3}, {0, 3, 4}, {0, 3, 4}, {3, 0, 5},
      {0xFE, 1, 6},  // only the two line bits count
  };
  for (const Step& step : steps) {
    pc->write_data(step.data);
    std::vector<uint8_t> expected(64, 0);
    expected[0] = step.byte0;
    expected[2] = step.byte2;
    ASSERT_EQ(file_bytes(path), expected) << "after writing " << int(step.data);
  }
}

TEST_F(CableDeviceTest, PcCountGoesOnFromTheFileAndWrapsAtByteSize) {
  std::vector<uint8_t> bytes(64, 0);
  bytes[2] = 255;
  test::write_file(path, bytes);
  auto pc = open_pc();
  ASSERT_TRUE(pc);
  pc->write_data(2);
  EXPECT_EQ(file_bytes(path)[0], 1);
  EXPECT_EQ(file_bytes(path)[2], 0);
}

TEST_F(CableDeviceTest, OpeningAndClosingReleaseWhatAnEarlierPcLeftPulled) {
  std::vector<uint8_t> left(64, 0);
  left[0] = 2;
  left[2] = 9;
  test::write_file(path, left);
  auto pc = open_pc();
  ASSERT_TRUE(pc);
  std::vector<uint8_t> released(64, 0);
  released[2] = 10;
  EXPECT_EQ(file_bytes(path), released);
  pc->write_data(1);
  pc.reset();
  released[2] = 12;
  EXPECT_EQ(file_bytes(path), released);
}

TEST_F(CableDeviceTest, StatusShowsALineLowWhenEitherEndPullsIt) {
  auto pc = open_pc();
  auto calc = open_calc();
  ASSERT_TRUE(pc && calc);
  uint8_t calc_changes = 0;
  for (uint8_t calc_pulls = 0; calc_pulls < 4; ++calc_pulls) {
    calc->store(CableFile::kCalcPulls, calc_pulls);
    calc->store(CableFile::kCalcChanges, ++calc_changes);
    for (uint8_t data = 0; data < 4; ++data) {
      pc->write_data(data);
      const uint8_t low = static_cast<uint8_t>(calc_pulls | (~data & 3));
      const uint8_t expected = static_cast<uint8_t>(((low & 1) ? 0 : kStatusD0High) | ((low & 2) ? 0 : kStatusD1High));
      EXPECT_EQ(pc->read_status(), expected) << "calculator pulls " << int(calc_pulls) << ", data " << int(data);
    }
    pc->write_data(3);
    calc->store(CableFile::kCalcPulls, 0);
    calc->store(CableFile::kCalcChanges, ++calc_changes);
    ASSERT_EQ(pc->read_status(), kIdle);
  }
  // The PC end never writes the calculator's bytes or the reserved ones.
  const auto bytes = file_bytes(path);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[3], calc_changes);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4, bytes.end()), std::vector<uint8_t>(60, 0));
}

// The calculator releases D1 and pulls it again between two of the PC's reads.
TEST_F(CableDeviceTest, MissedReleaseIsReportedAsOneHighRead) {
  auto pc = open_pc();
  auto calc = open_calc();
  ASSERT_TRUE(pc && calc);
  calc->store(CableFile::kCalcPulls, 2);
  calc->store(CableFile::kCalcChanges, 1);
  EXPECT_EQ(pc->read_status(), kStatusD0High);
  calc->store(CableFile::kCalcPulls, 0);
  calc->store(CableFile::kCalcChanges, 2);
  calc->store(CableFile::kCalcPulls, 2);
  calc->store(CableFile::kCalcChanges, 3);
  EXPECT_EQ(pc->read_status(), kIdle) << "the missed high level";
  EXPECT_EQ(pc->read_status(), kStatusD0High) << "the new pull";
  EXPECT_EQ(pc->read_status(), kStatusD0High);
}

TEST_F(CableDeviceTest, LineNeverSeenLowIsNotReportedHigh) {
  auto pc = open_pc();
  auto calc = open_calc();
  ASSERT_TRUE(pc && calc);
  calc->store(CableFile::kCalcChanges, 40);  // many changes the PC never looked at
  calc->store(CableFile::kCalcPulls, 1);
  calc->store(CableFile::kCalcChanges, 41);
  EXPECT_EQ(pc->read_status(), kStatusD1High);
  EXPECT_EQ(pc->read_status(), kStatusD1High);
}

// The PC stores its lines before its count. Writes cycle the pulls through
// 1, 2, 3, 0, so after k changes the lines read k mod 4. A reader that sees
// the same count before and after reading the lines (and few writes in
// between) may find the lines one change ahead of that count, never behind.
TEST_F(CableDeviceTest, LinesAreStoredBeforeTheirCount) {
  auto pc = open_pc();
  auto reader = open_calc();
  ASSERT_TRUE(pc && reader);
  std::atomic<bool> done{false};
  std::atomic<uint32_t> writes{0};
  std::atomic<int> behind{0};
  std::atomic<int> checked{0};
  std::thread watcher([&] {
    while (!done.load()) {
      const uint32_t writes_before = writes.load();
      const uint8_t count = reader->load(CableFile::kPcChanges);
      const uint8_t lines = reader->load(CableFile::kPcPulls);
      const uint8_t count_after = reader->load(CableFile::kPcChanges);
      if (count != count_after || writes.load() - writes_before > 100) continue;
      checked.fetch_add(1);
      if (lines == ((count + 3) & 3)) behind.fetch_add(1);
    }
  });
  const uint8_t cycle[4] = {2, 1, 0, 3};
  for (uint32_t i = 0; i < 400'000 || checked.load() == 0; ++i) {
    pc->write_data(cycle[i & 3]);
    writes.fetch_add(1);
  }
  done = true;
  watcher.join();
  EXPECT_EQ(behind.load(), 0) << "of " << checked.load() << " consistent looks";
}

TEST_F(CableDeviceTest, UnusablePathIsReportedWithThePath) {
  std::string error;
  EXPECT_FALSE(CableDevice::open(dir.file("no/such/dir/cable"), error));
  EXPECT_NE(error.find(dir.file("no/such/dir/cable")), std::string::npos) << error;

  error.clear();
  EXPECT_FALSE(CableDevice::open("/dev/null", error));
  EXPECT_NE(error.find("/dev/null"), std::string::npos) << error;
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

}  // namespace
