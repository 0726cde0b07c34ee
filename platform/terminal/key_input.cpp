#include "platform/terminal/key_input.h"

namespace platform::terminal {

void KeyInput::set_screen_shown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  parser_.reset();
}

// While hidden the parser is not fed: it stays with nothing begun.
void KeyInput::feed(const uint8_t* bytes, std::size_t count, Clock::time_point now, std::deque<uint8_t>& keys) {
  if (shown_) parser_.feed(bytes, count, now, keys);
}

void KeyInput::expire(Clock::time_point now, std::deque<uint8_t>& keys) {
  if (shown_) parser_.expire(now, keys);
}

}  // namespace platform::terminal
