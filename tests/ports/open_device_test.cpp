#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/lpt/device.h"
#include "ports/open_device.h"
#include "ports/ppdev_device.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using ports::open_device;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(OpenDevice, NamesTheDeviceKinds) {
  test::TempDir dir;
  std::string error;
  auto virtual_device = open_device("virtual", error);
  ASSERT_TRUE(virtual_device) << error;
  EXPECT_EQ(virtual_device->name(), "virtual");
  auto cable = open_device("cable:" + dir.file("c"), error);
  ASSERT_TRUE(cable) << error;
  EXPECT_EQ(cable->name(), "cable:" + dir.file("c"));
}

TEST(OpenDevice, MissingPpdevNodeSaysWhichModulesToLoad) {
  test::TempDir dir;
  const std::string node = dir.file("parport7");
  std::string error;
  EXPECT_FALSE(open_device(node, error));
  EXPECT_TRUE(contains(error, node)) << error;
  EXPECT_TRUE(contains(error, "No such file or directory")) << error;
  EXPECT_TRUE(contains(error, "ppdev") && contains(error, "parport_pc")) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
}

// A regular file is a virtual cable written without "cable:": the line says
// how to write it, and nothing about kernel modules. With or without a
// directory in the name (a bare word that is a file is taken as a path).
TEST(OpenDevice, RegularFileSaysHowToWriteAVirtualCable) {
  test::TempDir dir;
  const std::string in_directory = dir.file("calc.cable");
  test::write_file(in_directory, {0});
  const std::string bare = "calc.cable";
  const std::filesystem::path started_in = std::filesystem::current_path();
  std::filesystem::current_path(dir.file(""));
  test::write_file(bare, {0});
  for (const std::string& file : {in_directory, bare}) {
    std::string error;
    EXPECT_FALSE(open_device(file, error));
    EXPECT_TRUE(contains(error, "\"" + file + "\" is a regular file")) << error;
    EXPECT_TRUE(contains(error, "cable:PATH") && contains(error, "cable:" + file)) << error;
    EXPECT_FALSE(contains(error, "modprobe") || contains(error, "ppdev")) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
  std::filesystem::current_path(started_in);
}

TEST(OpenDevice, NodeThatIsNoPortIsRefusedWhenClaimed) {
  // /dev/null opens but is no ppdev node: the claim fails with the driver's advice.
  std::string error;
  EXPECT_FALSE(open_device("/dev/null", error));
  EXPECT_TRUE(contains(error, "claim") && contains(error, "/dev/null")) << error;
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
  const std::string line = ports::ppdev_error("/dev/parport0", c.step, c.err);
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
