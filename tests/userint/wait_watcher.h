// Seeing the screen while a widget waits for a key. The widget runs on the
// test's thread; a helper thread waits until the machine presents its screen
// (getch does so each time it has to wait), copies the cells and the cursor,
// and only then gives the keys that answer that wait. The program therefore
// never runs while the copy is taken.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/control.h"
#include "platform/headless.h"

struct ScreenCopy {
  std::vector<uint8_t> cells;
  int cursor_column = 0;
  int cursor_row = 0;
  bool cursor_visible = false;

  uint8_t CharAt(int x, int y) const { return cells[static_cast<std::size_t>((y - 1) * 160 + (x - 1) * 2)]; }
  uint8_t AttrAt(int x, int y) const { return cells[static_cast<std::size_t>((y - 1) * 160 + (x - 1) * 2 + 1)]; }
  std::string Row(int y, int x1, int x2) const {
    std::string text;
    for (int x = x1; x <= x2; ++x) text += static_cast<char>(CharAt(x, y));
    return text;
  }
};

class WaitWatcher {
 public:
  // answers[i] answers the i-th wait of the widget.
  explicit WaitWatcher(std::vector<std::string> answers)
      : answers_(std::move(answers)), seen_(platform::headless::presents()), thread_([this] { Run(); }) {}
  ~WaitWatcher() { Join(); }
  WaitWatcher(const WaitWatcher&) = delete;
  WaitWatcher& operator=(const WaitWatcher&) = delete;

  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  // After Join: one copy per answered wait, in order.
  const std::vector<ScreenCopy>& screens() const { return screens_; }
  bool timed_out() const { return timed_out_; }

 private:
  void Run() {
    for (const std::string& keys : answers_) {
      if (!WaitForNextPresent()) {
        timed_out_ = true;
        return;
      }
      ScreenCopy copy;
      const uint8_t* cells = platform::text_cells();
      copy.cells.assign(cells, cells + 4000);
      copy.cursor_column = platform::cursor_column();
      copy.cursor_row = platform::cursor_row();
      copy.cursor_visible = platform::cursor_visible();
      screens_.push_back(std::move(copy));
      platform::headless::push_keys(keys);
    }
  }

  bool WaitForNextPresent() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < limit) {
      std::size_t now = platform::headless::presents();
      if (now > seen_) {
        seen_ = now;
        return true;
      }
      std::this_thread::yield();
    }
    return false;
  }

  std::vector<std::string> answers_;
  std::size_t seen_;
  std::vector<ScreenCopy> screens_;
  bool timed_out_ = false;
  std::thread thread_;
};
