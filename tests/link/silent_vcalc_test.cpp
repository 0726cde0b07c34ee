// The silent dialogues against calcwire-vcalc, its own process at the far
// end of a virtual cable, started with the options a user would give it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/silent.h"
#include "link/wire.h"
#include "platform/console.h"
#include "platform/control.h"
#include "platform/lpt/cable_device.h"
#include "tests/link/transfer_fixture.h"
#include "tests/lpt/vcalc_tool.h"
#include "tests/support/lpt1.h"
#include "tests/support/string_variable.h"
#include "vcalc/memory.h"
#include "vcalc/samples.h"
#include "vcalc/variable.h"

namespace {

using test::Bytes;

using test::string_variable;

Bytes image_of(const std::vector<vcalc::Variable>& variables) {
  test::GroupImage image(test::description());
  for (const vcalc::Variable& v : variables) image.variable(v);
  return image.bytes();
}

class SilentVcalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window(1, 1, 80, 25);
    clrscr();
    forget_abandoned_exchange();
    abortcode = 0;
  }
  void TearDown() override { platform::attach_lpt(0, nullptr); }

  // calcwire-vcalc with `options`, its memory dumped to DUMP on exit.
  void start(std::vector<std::string> options) {
    options.insert(options.begin(), {"cable:" + dir.file("cable"), "--dump-memory", dir.file("DUMP")});
    std::string error;
    auto device = platform::lpt::CableDevice::open(dir.file("cable"), error);
    ASSERT_TRUE(device) << error;
    test::plug_in(std::move(device));
    tool = std::make_unique<lpt_test::VcalcTool>(options);
    ASSERT_TRUE(tool->running());
  }
  // Ends the tool; what it held is then in DUMP.
  void stop() { ASSERT_EQ(tool->terminate(), 0); }
  std::string dumped(const std::string& file) { return dir.file("DUMP/" + file); }

  std::string group_file_of(const std::vector<vcalc::Variable>& variables) {
    const std::string name = dir.file("SEND.92@");
    test::write_file(name, image_of(variables));
    return name;
  }
  SilentResult get(const std::vector<std::string>& names) {
    const std::string description = test::description();
    return silent_get(names, dir.file("GOT.92@").c_str(), description.c_str());
  }

  test::TempDir dir;
  std::unique_ptr<lpt_test::VcalcTool> tool;
};

TEST_F(SilentVcalcTest, AnEmptyMemoryListsMainAloneAndTheCapacityFree) {
  start({"--empty", "--capacity", "5000"});
  SilentDirectory directory;
  EXPECT_EQ(silent_list(directory), SILENT_OK);
  EXPECT_EQ(directory.folders, std::vector<std::string>{"main"});
  EXPECT_TRUE(directory.variables.empty());
  EXPECT_EQ(directory.free_bytes, 5000u);
  stop();
}

TEST_F(SilentVcalcTest, TheSampleMemoryListsBothFoldersAndEveryVariable) {
  start({});
  SilentDirectory directory;
  ASSERT_EQ(silent_list(directory), SILENT_OK);
  const vcalc::Memory samples = vcalc::sample_memory();
  EXPECT_EQ(directory.folders, (std::vector<std::string>{"main", "work"}));
  EXPECT_EQ(directory.free_bytes, samples.free_bytes());
  ASSERT_EQ(directory.variables.size(), samples.variables().size());
  EXPECT_EQ(directory.variables.back().path(), "work\\todo");
  stop();
  // Its own listing shows the folder too.
  const Bytes listing = test::file_bytes(dumped("memory.txt"));
  EXPECT_EQ(test::occurrences(std::string(listing.begin(), listing.end()), "work%5Ctodo.0C.var\t0C\t13\twork%5Ctodo\n"), 1);
}

TEST_F(SilentVcalcTest, FetchedVariablesAreTheBytesTheCalculatorHolds) {
  start({});
  ASSERT_EQ(get({"hello", "work\\todo", "demo"}), SILENT_OK) << test::screen_text();
  const vcalc::Memory samples = vcalc::sample_memory();
  EXPECT_EQ(test::file_bytes(dir.file("GOT.92@")),
            image_of({*samples.find("hello"), *samples.find("work\\todo"), *samples.find("demo")}));
  stop();
}

TEST_F(SilentVcalcTest, AMissingNameLeavesNoFile) {
  start({});
  EXPECT_EQ(get({"hello", "work\\nothere"}), SILENT_MISSING);
  EXPECT_EQ(test::names_in(dir.path()), std::vector<std::string>{"cable"});
  stop();
}

TEST_F(SilentVcalcTest, AnExistingVariableIsReplacedOnlyWithForce) {
  start({});
  const std::string file = group_file_of({string_variable("work\\todo", "SLEEP")});
  EXPECT_EQ(silent_put(file.c_str(), false), SILENT_EXISTS);
  EXPECT_EQ(silent_put(file.c_str(), true), SILENT_OK) << test::screen_text();
  stop();
  EXPECT_EQ(test::file_bytes(dumped("work%5Ctodo.0C.var")), string_variable("todo", "SLEEP").bytes);
}

TEST_F(SilentVcalcTest, ANewVariableArrivesWithoutForce) {
  start({"--empty"});
  const std::string file = group_file_of({string_variable("fresh", "ONE")});
  EXPECT_EQ(silent_put(file.c_str(), false), SILENT_OK) << test::screen_text();
  stop();
  EXPECT_EQ(test::file_bytes(dumped("fresh.0C.var")), string_variable("fresh", "ONE").bytes);
}

TEST_F(SilentVcalcTest, ASendLargerThanTheFreeMemoryIsRefusedBeforeItMoves) {
  start({"--empty", "--capacity", "100"});
  const std::string file = group_file_of({string_variable("big", std::string(200, 'x'))});
  EXPECT_EQ(silent_put(file.c_str(), false), SILENT_NO_ROOM);
  stop();
  EXPECT_EQ(test::names_in(dir.file("DUMP")), std::vector<std::string>{"memory.txt"});
}

TEST_F(SilentVcalcTest, RefusalAndChecksumErrorsEndTheSendInOneLine) {
  struct Case {
    std::vector<std::string> options;
    SilentResult expected;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{"--empty", "--refuse", "fresh"}, SILENT_REFUSED, "    The calculator refused \"fresh\""},
      {{"--empty", "--refuse-all"}, SILENT_REFUSED, "    The calculator refused \"fresh\""},
      {{"--empty", "--checksum-error"}, SILENT_CHECKSUM_ERROR, "    Checksum error in \"fresh\""},
      // The 8 bytes fit the 20 listed free, but not with the 16 of its entry.
      {{"--empty", "--capacity", "20"}, SILENT_REFUSED, "    The calculator refused \"fresh\" (its memory is full)"},
  };
  for (const Case& c : cases) {
    clrscr();
    forget_abandoned_exchange();
    start(c.options);
    const std::string file = group_file_of({string_variable("fresh", "ONE")});
    EXPECT_EQ(silent_put(file.c_str(), false), c.expected) << c.line;
    EXPECT_TRUE(test::screen_contains(c.line)) << test::screen_text();
    stop();
    EXPECT_EQ(test::names_in(dir.file("DUMP")), std::vector<std::string>{"memory.txt"}) << c.line;
    platform::attach_lpt(0, nullptr);
  }
}

}  // namespace
