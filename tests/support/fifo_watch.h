// A FIFO where a file is expected, and a watch on whoever opens it: should the
// code under test still be busy after a generous limit (it is stuck opening
// or reading the FIFO), the watch fails the test and opens the FIFO's writing
// end, then closes it, again and again, so that the stuck open or read ends
// and the test can finish.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace test {

class FifoWatch {
 public:
  explicit FifoWatch(std::string path, std::chrono::seconds limit = std::chrono::seconds(30))
      : path_(std::move(path)), limit_(limit) {
    EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0) << path_;
    watcher_ = std::thread([this] { watch(); });
  }
  ~FifoWatch() { finished(); }
  FifoWatch(const FifoWatch&) = delete;
  FifoWatch& operator=(const FifoWatch&) = delete;

  // The code under test came back; the watch ends.
  void finished() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    if (watcher_.joinable()) watcher_.join();
  }
  // Whether the limit passed before finished().
  bool fired() const { return fired_; }

 private:
  void watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (changed_.wait_for(lock, limit_, [this] { return done_; })) return;
    fired_ = true;
    ADD_FAILURE() << "still waiting on the FIFO " << path_ << " after " << limit_.count() << " s";
    while (!changed_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; })) {
      // A reader stuck in its open counts as one, so this open does not wait.
      const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) close(fd);
    }
  }

  std::string path_;
  std::chrono::seconds limit_;
  std::thread watcher_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  std::atomic<bool> fired_ = false;
};

}  // namespace test
