#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/lpt/device.h"
#include "platform/lpt/ppdev_device.h"
#include "tests/lpt/temp_dir.h"

namespace {

using platform::lpt::open_device;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(OpenDevice, NamesTheDeviceKinds) {
  lpt_test::TempDir dir;
  std::string error;
  auto virtual_device = open_device("virtual", error);
  ASSERT_TRUE(virtual_device) << error;
  EXPECT_EQ(virtual_device->name(), "virtual");
  auto cable = open_device("cable:" + dir.file("c"), error);
  ASSERT_TRUE(cable) << error;
  EXPECT_EQ(cable->name(), "cable:" + dir.file("c"));
}

TEST(OpenDevice, MissingPpdevNodeSaysWhichModulesToLoad) {
  lpt_test::TempDir dir;
  const std::string node = dir.file("parport7");
  std::string error;
  EXPECT_FALSE(open_device(node, error));
  EXPECT_TRUE(contains(error, node)) << error;
  EXPECT_TRUE(contains(error, "No such file or directory")) << error;
  EXPECT_TRUE(contains(error, "ppdev") && contains(error, "parport_pc")) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
}

TEST(OpenDevice, FileThatIsNoPortIsRefusedWhenClaimed) {
  lpt_test::TempDir dir;
  const std::string not_a_port = dir.file("plain");
  lpt_test::write_file(not_a_port, {0});
  std::string error;
  EXPECT_FALSE(open_device(not_a_port, error));
  EXPECT_TRUE(contains(error, "claim") && contains(error, not_a_port)) << error;
  EXPECT_TRUE(contains(error, "ppdev")) << error;
}

TEST(OpenDevice, MisspeltNameSaysWhatNamesThereAre) {
  std::string error;
  EXPECT_FALSE(open_device("virtaul", error));
  EXPECT_TRUE(contains(error, "\"virtaul\"")) << error;
  EXPECT_TRUE(contains(error, "virtual, cable:PATH")) << error;
}

TEST(OpenDevice, CableWithoutPathIsAnError) {
  std::string error;
  EXPECT_FALSE(open_device("cable:", error));
  EXPECT_TRUE(contains(error, "cable:PATH")) << error;
}

struct ErrorCase {
  int err;
  const char* step;
  const char* fix_part;
};

class PpdevErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(PpdevErrorTest, NamesDeviceReasonAndFix) {
  const ErrorCase& c = GetParam();
  const std::string line = platform::lpt::ppdev_error("/dev/parport0", c.step, c.err);
  EXPECT_TRUE(contains(line, "/dev/parport0")) << line;
  EXPECT_TRUE(contains(line, std::strerror(c.err))) << line;
  EXPECT_TRUE(contains(line, c.fix_part)) << line;
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Reasons, PpdevErrorTest,
                         ::testing::Values(ErrorCase{ENOENT, "open", "modprobe -a parport_pc ppdev"},
                                           ErrorCase{ENOTTY, "claim", "modprobe -a parport_pc ppdev"},
                                           ErrorCase{EACCES, "open", "usermod -aG"},
                                           ErrorCase{ENXIO, "claim", "rmmod lp"},
                                           ErrorCase{EBUSY, "claim", "rmmod lp"}));

}  // namespace
