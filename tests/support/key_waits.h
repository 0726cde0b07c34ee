// Driving a job as a user would: each time the program is about to wait for a
// key (in its own thread, right after it presented the screen), the next step
// copies the screen as the user sees it, may check it, and types its keys. The
// program is stopped at that moment, so the copy is exact. Also: reading the
// text cells.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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
// As text_at, with the character 0 shown as the blank it looks like.
inline std::string shown_at(int x, int y, int length) {
  std::string s = text_at(x, y, length);
  for (char& c : s) c = c ? c : ' ';
  return s;
}
// The whole screen as 25 lines of text, as shown_at gives them.
inline std::string screen_text() {
  std::string s;
  for (int y = 1; y <= 25; ++y) s += shown_at(1, y, 80) + '\n';
  return s;
}
inline bool screen_contains(const std::string& needle) {
  for (int y = 1; y <= 25; ++y) {
    if (text_at(1, y, 80).find(needle) != std::string::npos) return true;
  }
  return false;
}
inline int occurrences(const std::string& text, const std::string& needle) {
  int found = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++found;
  return found;
}

// The cells and the cursor at one moment.
struct ScreenCopy {
  std::vector<uint8_t> cells;
  int cursor_column = 0;
  int cursor_row = 0;
  bool cursor_visible = false;

  static ScreenCopy now() {
    ScreenCopy copy;
    const uint8_t* cells = platform::text_cells();
    copy.cells.assign(cells, cells + 4000);
    copy.cursor_column = platform::cursor_column();
    copy.cursor_row = platform::cursor_row();
    copy.cursor_visible = platform::cursor_visible();
    return copy;
  }
  uint8_t CharAt(int x, int y) const { return cells[std::size_t((y - 1) * 160 + (x - 1) * 2)]; }
  uint8_t AttrAt(int x, int y) const { return cells[std::size_t((y - 1) * 160 + (x - 1) * 2 + 1)]; }
  // The characters of columns x1 to x2 of row y.
  std::string Row(int y, int x1, int x2) const {
    std::string text;
    for (int x = x1; x <= x2; ++x) text += char(CharAt(x, y));
    return text;
  }
  // The whole screen, as screen_text() gives it.
  std::string text() const {
    std::string s;
    for (int y = 1; y <= 25; ++y) {
      for (int x = 1; x <= 80; ++x) s += CharAt(x, y) ? char(CharAt(x, y)) : ' ';
      s += '\n';
    }
    return s;
  }
};

// One wait's answer: the keys, and a look at the screen before them. A plain
// string is a step without a look.
struct Step {
  // A key literal, embedded zeros (extended keys) included.
  template <std::size_t N>
  Step(const char (&k)[N]) : keys(k, N - 1) {}  // NOLINT: steps are written as plain keys
  Step(std::string k) : keys(std::move(k)) {}   // NOLINT
  Step(std::function<void()> c, std::string k) : check(std::move(c)), keys(std::move(k)) {}

  std::function<void()> check;  // may use EXPECT_*; empty: no look
  std::string keys;
};

// Answers the program's waits for a key, one step a wait. A wait beyond the
// steps is a failure; ESCs then get the program out.
class KeyWaits {
 public:
  // No steps: the program is not expected to wait at all.
  explicit KeyWaits(std::vector<Step> steps = {}) : steps_(std::move(steps)) {
    platform::discard_keys();
    platform::headless::set_key_wait_hook([this] { answer(); });
  }
  ~KeyWaits() { stop(); }
  KeyWaits(const KeyWaits&) = delete;
  KeyWaits& operator=(const KeyWaits&) = delete;

  // Stops answering (the destructor does it too).
  void stop() { platform::headless::set_key_wait_hook(nullptr); }
  // Every step answered a wait.
  bool finished() const { return next_ == steps_.size(); }
  // The screen at each wait, in order (waits beyond the steps included).
  const std::vector<ScreenCopy>& screens() const { return screens_; }
  std::string last_screen() const { return screens_.empty() ? std::string() : screens_.back().text(); }

 private:
  void answer() {
    screens_.push_back(ScreenCopy::now());
    if (finished()) {
      ADD_FAILURE() << "the program waits for a key after the last step:\n" << screens_.back().text();
      platform::headless::push_keys(std::string(8, '\x1b'));
      return;
    }
    const Step& step = steps_[next_++];
    if (step.check) step.check();
    platform::headless::push_keys(step.keys);
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::vector<ScreenCopy> screens_;
};

}  // namespace test
