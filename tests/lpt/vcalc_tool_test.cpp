// calcwire-vcalc as its own process at the far end of a cable file.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/lpt/cable_device.h"
#include "tests/lpt/pc_handshake.h"
#include "tests/lpt/temp_dir.h"

extern char** environ;

namespace {

using lpt_test::PcHandshake;

class VcalcTool {
 public:
  explicit VcalcTool(std::vector<std::string> args) {
    args.insert(args.begin(), CALCWIRE_VCALC_PATH);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~VcalcTool() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool running() const { return pid_ > 0; }

  // Sends SIGTERM and waits (at most 20 s) for the exit status.
  int terminate() {
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      std::this_thread::yield();
    }
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

std::vector<uint8_t> every_byte_value() {
  std::vector<uint8_t> bytes;
  for (int v = 0; v < 256; ++v) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

std::unique_ptr<platform::lpt::CableDevice> open_pc(const std::string& path) {
  std::string error;
  auto device = platform::lpt::CableDevice::open(path, error);
  EXPECT_TRUE(device) << error;
  return device;
}

TEST(VcalcTool, EchoesUntilTerminated) {
  lpt_test::TempDir dir;
  auto pc_device = open_pc(dir.file("cable"));
  ASSERT_TRUE(pc_device);
  VcalcTool tool({"cable:" + dir.file("cable"), "--echo"});
  ASSERT_TRUE(tool.running());
  PcHandshake pc(*pc_device, PcHandshake::kUnlimitedPolls);
  for (uint8_t byte : {0x00, 0x5A, 0xFF, 0x81}) {
    ASSERT_TRUE(pc.put(byte));
    EXPECT_EQ(pc.get(), std::optional<uint8_t>(byte));
  }
  EXPECT_EQ(tool.terminate(), 0);
}

TEST(VcalcTool, ReceivesThenSendsAFile) {
  lpt_test::TempDir dir;
  lpt_test::write_file(dir.file("send"), every_byte_value());
  auto pc_device = open_pc(dir.file("cable"));
  ASSERT_TRUE(pc_device);
  VcalcTool tool({"--cable", dir.file("cable"), "--receive", "256", "--out", dir.file("got"), "--send-bytes",
                  dir.file("send")});
  ASSERT_TRUE(tool.running());
  PcHandshake pc(*pc_device, PcHandshake::kUnlimitedPolls);
  for (int v = 255; v >= 0; --v) ASSERT_TRUE(pc.put(static_cast<uint8_t>(v)));
  std::vector<uint8_t> got;
  for (int i = 0; i < 256; ++i) {
    const auto byte = pc.get();
    ASSERT_TRUE(byte.has_value()) << "byte " << i;
    got.push_back(*byte);
  }
  EXPECT_EQ(got, every_byte_value());
  ASSERT_EQ(tool.terminate(), 0);
  std::vector<uint8_t> sent = every_byte_value();
  std::reverse(sent.begin(), sent.end());
  EXPECT_EQ(lpt_test::file_bytes(dir.file("got")), sent);
}

}  // namespace
