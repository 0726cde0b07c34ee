// Drives the program as a user would: each time it waits for a key, the next
// step looks at the screen and types its keys.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "platform/control.h"
#include "platform/hardware.h"
#include "platform/headless.h"

namespace test {

inline uint8_t char_at(int x, int y) { return peekb(0xB800, uint16_t((y - 1) * 160 + (x - 1) * 2)); }
inline uint8_t attr_at(int x, int y) { return peekb(0xB800, uint16_t((y - 1) * 160 + (x - 1) * 2 + 1)); }
inline std::string text_at(int x, int y, int length) {
  std::string s;
  for (int i = 0; i < length; ++i) s += char(char_at(x + i, y));
  return s;
}
// The screen as text, with the character 0 shown as the blank it looks like.
inline std::string screen_text() {
  std::string s;
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) s += char_at(x, y) ? char(char_at(x, y)) : ' ';
    s += '\n';
  }
  return s;
}
inline std::string shown_at(int x, int y, int length) {
  std::string s = text_at(x, y, length);
  for (char& c : s) c = c ? c : ' ';
  return s;
}
inline bool screen_contains(const std::string& needle) {
  for (int y = 1; y <= 25; ++y) {
    if (text_at(1, y, 80).find(needle) != std::string::npos) return true;
  }
  return false;
}

inline constexpr char kEnter[] = "\r";
inline constexpr char kEsc[] = "\x1b";
inline const std::string kDown("\0\x50", 2);
inline const std::string kUp("\0\x48", 2);
inline const std::string kF10("\0\x44", 2);

struct Step {
  std::function<void()> check;  // may use EXPECT_*
  std::string keys;
};

class ScreenScript {
 public:
  explicit ScreenScript(std::deque<Step> steps) : steps_(std::move(steps)) {
    platform::discard_keys();
    platform::headless::set_key_wait_hook([this] { next(); });
  }
  ~ScreenScript() { platform::headless::set_key_wait_hook(nullptr); }
  bool finished() const { return steps_.empty(); }

 private:
  void next() {
    if (steps_.empty()) {
      ADD_FAILURE() << "the program waits for a key after the last step:\n" << screen_text();
      platform::headless::push_keys(std::string(8, '\x1b'));
      return;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (step.check) step.check();
    platform::headless::push_keys(step.keys);
  }

  std::deque<Step> steps_;
};

}  // namespace test
