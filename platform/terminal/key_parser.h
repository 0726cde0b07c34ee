// Turns the bytes a terminal sends for keys into the bytes the DOS console's
// getch delivers: a character code (code page 437), or 0 followed by the PC
// scan code of an extended key. A character outside the code page, or one
// whose byte the program would take for a cursor or function key, gives
// nothing. A lone ESC is only known to be the Escape key
// once nothing has followed it for the escape timeout; the caller passes the
// time, so the parser itself never waits.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace platform::terminal {

class KeyParser {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr std::chrono::milliseconds kDefaultEscapeTimeout{50};

  // `utf8`: the terminal sends UTF-8 (otherwise bytes from 0x80 up are dropped).
  explicit KeyParser(bool utf8, std::chrono::milliseconds escape_timeout = kDefaultEscapeTimeout);

  // Takes bytes that arrived at `now` and appends the keys they complete.
  void feed(const uint8_t* bytes, std::size_t count, Clock::time_point now, std::deque<uint8_t>& keys);
  void feed(const std::string& bytes, Clock::time_point now, std::deque<uint8_t>& keys) {
    feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), now, keys);
  }

  // Settles a lone ESC or an unfinished sequence once the timeout has passed.
  void expire(Clock::time_point now, std::deque<uint8_t>& keys);

  // When expire() would settle something, if anything is waiting.
  std::optional<Clock::time_point> deadline() const;

  // Forgets a key begun (an ESC waiting for its timeout, half a sequence).
  void reset() { state_ = State::Ground; }

 private:
  enum class State { Ground, Escape, Csi, LinuxFunction, Ss3, Utf8 };

  void ground(uint8_t byte, std::deque<uint8_t>& keys);
  void escape(uint8_t byte, std::deque<uint8_t>& keys);
  void csi(uint8_t byte, std::deque<uint8_t>& keys);
  void ss3(uint8_t byte, std::deque<uint8_t>& keys);
  void utf8(uint8_t byte, std::deque<uint8_t>& keys);
  void finish_csi(char final_byte, std::deque<uint8_t>& keys);
  void start_sequence(State state);
  bool waiting_for_more() const;

  bool utf8_input_;
  std::chrono::milliseconds escape_timeout_;
  State state_ = State::Ground;
  Clock::time_point last_byte_{};
  // The parameter and intermediate bytes of the sequence being read; a longer
  // sequence than fits is read to its end and ignored.
  static constexpr std::size_t kMaxParameters = 16;
  char parameters_[kMaxParameters] = {};
  std::size_t parameter_count_ = 0;
  bool overflow_ = false;
  bool intermediate_ = false;
  // The UTF-8 character being read.
  char32_t code_point_ = 0;
  int continuation_left_ = 0;
  int utf8_length_ = 0;
};

}  // namespace platform::terminal
