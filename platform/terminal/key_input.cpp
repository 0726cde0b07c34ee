#include "platform/terminal/key_input.h"

namespace platform::terminal {

void KeyInput::set_screen_shown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  parser_.reset();
}

// Keys typed blind are still parsed, so that a sequence is read to its end
// and its last bytes do not come out as keys of their own.
void KeyInput::feed(const uint8_t* bytes, std::size_t count, Clock::time_point now, std::deque<uint8_t>& keys) {
  parser_.feed(bytes, count, now, shown_ ? keys : dropped_);
  dropped_.clear();
}

void KeyInput::expire(Clock::time_point now, std::deque<uint8_t>& keys) {
  parser_.expire(now, shown_ ? keys : dropped_);
  dropped_.clear();
}

}  // namespace platform::terminal
