// The keys the program is given from what the terminal sends. While the
// terminal is too small only the notice is in view and the user types blind:
// keys are read and dropped then, and nothing begun then (an ESC waiting for
// its timeout) becomes a key once the program's screen is back.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/terminal/key_parser.h"

namespace platform::terminal {

class KeyInput {
 public:
  using Clock = KeyParser::Clock;

  explicit KeyInput(bool utf8, std::chrono::milliseconds escape_timeout = KeyParser::kDefaultEscapeTimeout)
      : parser_(utf8, escape_timeout) {}

  // Whether the program's screen is in view; either change forgets a key begun.
  void set_screen_shown(bool shown);
  bool screen_shown() const { return shown_; }

  // As KeyParser's while the screen is shown; otherwise the bytes are dropped.
  void feed(const uint8_t* bytes, std::size_t count, Clock::time_point now, std::deque<uint8_t>& keys);
  void expire(Clock::time_point now, std::deque<uint8_t>& keys);
  std::optional<Clock::time_point> deadline() const { return parser_.deadline(); }

 private:
  KeyParser parser_;
  bool shown_ = true;
};

}  // namespace platform::terminal
