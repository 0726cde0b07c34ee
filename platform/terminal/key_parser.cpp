#include "platform/terminal/key_parser.h"

#include "base/cp437.h"
#include "platform/terminal/key_tables.h"

namespace platform::terminal {
namespace {

constexpr uint8_t kEsc = 0x1B;

void push_extended(std::deque<uint8_t>& keys, uint8_t scan) {
  keys.push_back(0);
  keys.push_back(scan);
}

void push_key(std::deque<uint8_t>& keys, Key key, int modifiers) { push_extended(keys, scan_code(key, modifiers)); }

// xterm sends a modifier as 1 + its bits; 1 or nothing means none.
int modifier_bits(int parameter) { return parameter > 1 ? (parameter - 1) & 0x0F : 0; }

// Splits "n;m" into numbers; false if anything else is in it.
bool parse_numbers(const char* text, std::size_t length, int (&numbers)[2], int& count) {
  count = 0;
  numbers[0] = numbers[1] = 0;
  bool digits = false;
  for (std::size_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      if (count < 2 && numbers[count] < 10000) numbers[count] = numbers[count] * 10 + (c - '0');
      digits = true;
    } else if (c == ';') {
      ++count;
      digits = false;
    } else {
      return false;
    }
  }
  if (digits || count > 0) ++count;
  return true;
}

}  // namespace

KeyParser::KeyParser(bool utf8, std::chrono::milliseconds escape_timeout)
    : utf8_input_(utf8), escape_timeout_(escape_timeout) {}

void KeyParser::feed(const uint8_t* bytes, std::size_t count, Clock::time_point now, std::deque<uint8_t>& keys) {
  // Bytes that come after the timeout do not continue what waited before them.
  expire(now, keys);
  for (std::size_t i = 0; i < count; ++i) {
    uint8_t byte = bytes[i];
    switch (state_) {
      case State::Ground: ground(byte, keys); break;
      case State::Escape: escape(byte, keys); break;
      case State::Csi:
      case State::LinuxFunction: csi(byte, keys); break;
      case State::Ss3: ss3(byte, keys); break;
      case State::Utf8: utf8(byte, keys); break;
    }
  }
  last_byte_ = now;
}

bool KeyParser::waiting_for_more() const {
  return state_ == State::Escape || state_ == State::Csi || state_ == State::LinuxFunction || state_ == State::Ss3;
}

std::optional<KeyParser::Clock::time_point> KeyParser::deadline() const {
  if (!waiting_for_more()) return std::nullopt;
  return last_byte_ + escape_timeout_;
}

void KeyParser::expire(Clock::time_point now, std::deque<uint8_t>& keys) {
  if (!waiting_for_more() || now < last_byte_ + escape_timeout_) return;
  State state = state_;
  state_ = State::Ground;
  bool bare = parameter_count_ == 0 && !overflow_ && !intermediate_;
  if (state == State::Escape) {
    keys.push_back(kEsc);
  } else if (state == State::Ss3 && bare) {
    push_extended(keys, alt_scan_code('O'));  // ESC O typed: Alt+O
  } else if (state == State::Csi && bare) {
    keys.push_back(kEsc);  // ESC [ typed: the PC has no Alt+[ for getch
    keys.push_back('[');
  }
  // An unfinished sequence with parameters is a broken key: dropped.
}

void KeyParser::start_sequence(State state) {
  state_ = state;
  parameter_count_ = 0;
  overflow_ = false;
  intermediate_ = false;
}

void KeyParser::ground(uint8_t byte, std::deque<uint8_t>& keys) {
  if (byte == kEsc) {
    state_ = State::Escape;
  } else if (byte == 0x7F) {
    keys.push_back(8);  // Backspace, whichever of ^H and ^? the terminal sends
  } else if (byte == '\n') {
    keys.push_back(13);
  } else if (byte == 0) {
    push_extended(keys, 0x03);  // Ctrl+@ (Ctrl+Space) is the PC's extended key 3
  } else if (byte < 0x80) {
    keys.push_back(byte);
  } else if (utf8_input_) {
    utf8(byte, keys);
  }
}

void KeyParser::escape(uint8_t byte, std::deque<uint8_t>& keys) {
  if (byte == '[') {
    start_sequence(State::Csi);
  } else if (byte == 'O') {
    start_sequence(State::Ss3);
  } else if (byte == kEsc) {
    keys.push_back(kEsc);  // the first of two ESC presses; the second waits
  } else if (uint8_t scan = alt_scan_code(byte)) {
    state_ = State::Ground;
    push_extended(keys, scan);
  } else {
    // A key the PC has no Alt code for: Escape, then the key itself.
    state_ = State::Ground;
    keys.push_back(kEsc);
    ground(byte, keys);
  }
}

void KeyParser::csi(uint8_t byte, std::deque<uint8_t>& keys) {
  if (state_ == State::LinuxFunction) {
    state_ = State::Ground;
    if (auto key = linux_function_key(char(byte))) push_key(keys, *key, 0);
    return;
  }
  if (byte == '[' && parameter_count_ == 0 && !intermediate_) {
    state_ = State::LinuxFunction;
  } else if (byte >= 0x30 && byte <= 0x3F) {
    if (parameter_count_ < kMaxParameters)
      parameters_[parameter_count_++] = char(byte);
    else
      overflow_ = true;
  } else if (byte >= 0x20 && byte <= 0x2F) {
    intermediate_ = true;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::Ground;
    if (!overflow_ && !intermediate_) finish_csi(char(byte), keys);
  } else {
    // Not part of a sequence: the sequence is broken off, the byte is a key.
    state_ = State::Ground;
    ground(byte, keys);
  }
}

void KeyParser::finish_csi(char final_byte, std::deque<uint8_t>& keys) {
  int numbers[2];
  int count;
  // Private sequences (CSI ? ..., CSI < ... for reports and the mouse) are no keys.
  if (!parse_numbers(parameters_, parameter_count_, numbers, count)) return;
  int modifiers = count >= 2 ? modifier_bits(numbers[1]) : 0;
  switch (final_byte) {
    case '~':
    case '^':
    case '$':
    case '@': {
      // rxvt marks Ctrl with ^, Shift with $ and both with @.
      if (final_byte == '^') modifiers |= kCtrl;
      if (final_byte == '$') modifiers |= kShift;
      if (final_byte == '@') modifiers |= kCtrl | kShift;
      if (auto key = tilde_key(numbers[0])) push_key(keys, *key, modifiers);
      return;
    }
    case 'a': push_key(keys, Key::Up, kShift); return;  // rxvt's Shift+arrows
    case 'b': push_key(keys, Key::Down, kShift); return;
    case 'c': push_key(keys, Key::Right, kShift); return;
    case 'd': push_key(keys, Key::Left, kShift); return;
    default: break;
  }
  // A letter key carries its modifier as "1;m"; a first number other than 1
  // means a report (the cursor position report ends in R as F3 does).
  if (count >= 1 && numbers[0] != 1) return;
  if (auto key = letter_key(final_byte)) push_key(keys, *key, modifiers);
}

void KeyParser::ss3(uint8_t byte, std::deque<uint8_t>& keys) {
  if (byte >= '0' && byte <= '9') {
    // Some terminals put the modifier straight after SS3: ESC O 5 P.
    if (parameter_count_ < kMaxParameters) parameters_[parameter_count_++] = char(byte);
    return;
  }
  state_ = State::Ground;
  int modifiers = 0;
  if (parameter_count_ > 0) {
    int value = 0;
    for (std::size_t i = 0; i < parameter_count_ && value < 1000; ++i) value = value * 10 + (parameters_[i] - '0');
    modifiers = modifier_bits(value);
  }
  if (byte >= 'a' && byte <= 'd') {
    constexpr Key kArrows[] = {Key::Up, Key::Down, Key::Right, Key::Left};
    push_key(keys, kArrows[byte - 'a'], kCtrl);  // rxvt's Ctrl+arrows
  } else if (auto key = letter_key(char(byte))) {
    push_key(keys, *key, modifiers);
  } else if (auto character = keypad_character(char(byte))) {
    keys.push_back(*character);
  } else if (byte < 0x20 || byte >= 0x7F) {
    ground(byte, keys);
  }
}

void KeyParser::utf8(uint8_t byte, std::deque<uint8_t>& keys) {
  if (state_ != State::Utf8) {
    // A lead byte: its length and the minimum value (to refuse overlong forms).
    if (byte >= 0xC2 && byte <= 0xDF) {
      code_point_ = byte & 0x1F, continuation_left_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      code_point_ = byte & 0x0F, continuation_left_ = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      code_point_ = byte & 0x07, continuation_left_ = 3;
    } else {
      return;  // not a lead byte: dropped
    }
    utf8_length_ = continuation_left_ + 1;
    state_ = State::Utf8;
    return;
  }
  if ((byte & 0xC0) != 0x80) {
    // A broken character: dropped, and the byte starts afresh.
    state_ = State::Ground;
    ground(byte, keys);
    return;
  }
  code_point_ = (code_point_ << 6) | (byte & 0x3F);
  if (--continuation_left_ > 0) return;
  state_ = State::Ground;
  constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  bool valid = code_point_ >= kMinimum[utf8_length_] && code_point_ <= 0x10FFFF &&
               !(code_point_ >= 0xD800 && code_point_ <= 0xDFFF);
  if (!valid) return;
  auto byte437 = base::unicode_to_cp437(code_point_);
  if (byte437 && !reads_as_key_code(*byte437)) keys.push_back(*byte437);
}

}  // namespace platform::terminal
