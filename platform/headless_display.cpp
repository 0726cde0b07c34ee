// A display without a terminal: the screen is only kept in the machine, keys
// come from a script that tests (or another thread of theirs) push.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/display.h"
#include "platform/headless.h"

namespace platform::headless {
namespace {

struct Script {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<uint8_t> keys;
  std::chrono::milliseconds limit{30'000};
  std::size_t presents = 0;
  std::function<void()> key_wait_hook;
};

Script& script() {
  static Script* s = new Script;  // never destroyed: threads may still push at exit
  return *s;
}

class HeadlessDisplay final : public Display {
 public:
  bool start(std::string&) override { return true; }
  void present(const ScreenState&) override {
    std::lock_guard lock(script().mutex);
    ++script().presents;
  }
  void read_keys(std::deque<uint8_t>& keys, int timeout_ms) override {
    Script& s = script();
    std::unique_lock lock(s.mutex);
    if (s.keys.empty() && timeout_ms < 0 && s.key_wait_hook) {
      std::function<void()> hook = s.key_wait_hook;
      lock.unlock();
      hook();
      lock.lock();
    }
    if (s.keys.empty() && timeout_ms != 0) {
      auto limit = timeout_ms < 0 ? s.limit : std::chrono::milliseconds(timeout_ms);
      if (!s.arrived.wait_for(lock, limit, [&] { return !s.keys.empty(); }) && timeout_ms < 0) {
        std::fprintf(stderr, "headless console: the program waited %lld ms for a key that no script gave\n",
                     static_cast<long long>(limit.count()));
        std::abort();
      }
    }
    while (!s.keys.empty()) {
      keys.push_back(s.keys.front());
      s.keys.pop_front();
    }
  }
  void stop() override {}
  void stop_keep_screen() override {}
};

}  // namespace

void push_keys(std::string_view bytes) {
  Script& s = script();
  {
    std::lock_guard lock(s.mutex);
    for (char c : bytes) s.keys.push_back(uint8_t(c));
  }
  s.arrived.notify_all();
}

void push_key(uint8_t byte) { push_keys(std::string_view(reinterpret_cast<const char*>(&byte), 1)); }

void push_extended(uint8_t scan_code) {
  const char bytes[2] = {0, char(scan_code)};
  push_keys(std::string_view(bytes, 2));
}

std::size_t pending_keys() {
  std::lock_guard lock(script().mutex);
  return script().keys.size();
}

void clear_keys() {
  std::lock_guard lock(script().mutex);
  script().keys.clear();
}

void set_key_wait_limit(std::chrono::milliseconds limit) {
  std::lock_guard lock(script().mutex);
  script().limit = limit;
}

void set_key_wait_hook(std::function<void()> hook) {
  std::lock_guard lock(script().mutex);
  script().key_wait_hook = std::move(hook);
}

std::size_t presents() {
  std::lock_guard lock(script().mutex);
  return script().presents;
}

}  // namespace platform::headless

std::unique_ptr<platform::Display> platform::make_display() { return std::make_unique<headless::HeadlessDisplay>(); }
