// Blocks of bytes on libticables2's virtual link, its far end played by a
// child process (the library keeps one state of the link per process): a
// block goes in one call and arrives whole; a block the far end stops taking
// ends as a broken cable, since the library does not say how much of it went.
// The link is System V shared memory with fixed keys: ctest runs each case in
// an IPC namespace of its own (unshare -i).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/lpt/byte_cable.h"
#include "platform/lpt/device.h"
#include "ports/open_device.h"
#include "vcalc/vti_pipe.h"

namespace {

using platform::lpt::ByteCable;

std::vector<uint8_t> block_of(std::size_t size) {
  std::vector<uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 13 + 5);
  return bytes;
}

bool read_all(int fd, void* into, std::size_t size) {
  auto* at = static_cast<uint8_t*>(into);
  while (size > 0) {
    const ssize_t got = ::read(fd, at, size);
    if (got <= 0) return false;
    at += got;
    size -= std::size_t(got);
  }
  return true;
}

// End 2 of the link in a child process: it opens its end, says so, then
// takes `take` bytes (a generous minute at most) and hands them back over a
// pipe, and stays open until the parent closes its side of the pipe.
class FarEnd {
 public:
  explicit FarEnd(std::size_t take) {
    int to_parent[2], from_parent[2];
    if (::pipe(to_parent) != 0 || ::pipe(from_parent) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(to_parent[0]);
      ::close(from_parent[1]);
      std::string error;
      auto pipe = vcalc::VtiPipe::open(2, error);
      const uint8_t ready = pipe ? 1 : 0;
      if (::write(to_parent[1], &ready, 1) != 1 || !pipe) ::_exit(1);
      std::vector<uint8_t> got;
      const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      while (got.size() < take && std::chrono::steady_clock::now() < limit) {
        uint8_t byte = 0;
        if (pipe->take(byte)) got.push_back(byte);
      }
      if (!got.empty() && ::write(to_parent[1], got.data(), got.size()) != ssize_t(got.size())) ::_exit(1);
      uint8_t done = 0;
      while (::read(from_parent[0], &done, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(to_parent[1]);
    ::close(from_parent[0]);
    from_child_ = to_parent[0];
    to_child_ = from_parent[1];
    uint8_t ready = 0;
    ready_ = read_all(from_child_, &ready, 1) && ready == 1;
  }
  ~FarEnd() {
    if (to_child_ >= 0) ::close(to_child_);
    if (from_child_ >= 0) ::close(from_child_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool ready() const { return ready_; }
  std::vector<uint8_t> taken(std::size_t size) {
    std::vector<uint8_t> bytes(size);
    if (!read_all(from_child_, bytes.data(), size)) bytes.clear();
    return bytes;
  }

 private:
  pid_t pid_ = -1;
  int from_child_ = -1;
  int to_child_ = -1;
  bool ready_ = false;
};

TEST(TicablesBlock, ABlockGoesInOneCallAndArrivesWhole) {
  const std::vector<uint8_t> bytes = block_of(600);
  FarEnd far_end(bytes.size());
  ASSERT_TRUE(far_end.ready());
  std::string error;
  auto device = ports::open_device("vti:1", error);
  ASSERT_TRUE(device) << error;
  std::size_t taken = 0;
  ASSERT_EQ(device->byte_cable()->send(bytes.data(), bytes.size(), taken), ByteCable::Result::kDone)
      << device->byte_cable()->fault();
  EXPECT_EQ(taken, bytes.size());
  EXPECT_EQ(far_end.taken(bytes.size()), bytes);
}

TEST(TicablesBlock, ABlockTheFarEndStopsTakingEndsAsABrokenCable) {
  FarEnd far_end(0);  // takes nothing
  ASSERT_TRUE(far_end.ready());
  std::string error;
  auto device = ports::open_device("vti:1", error);
  ASSERT_TRUE(device) << error;
  // More than the link holds on its way.
  const std::vector<uint8_t> bytes = block_of(4096);
  std::size_t taken = 1;
  EXPECT_EQ(device->byte_cable()->send(bytes.data(), bytes.size(), taken), ByteCable::Result::kBroken);
  EXPECT_EQ(taken, 0u);
  EXPECT_EQ(device->byte_cable()->fault(), "vti:1: the calculator stopped taking bytes in the middle of a packet");
}

}  // namespace
