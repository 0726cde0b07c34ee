#include "platform/terminal/terminal_probe.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform::terminal {
namespace {

constexpr int kLargestCell = 1000;  // pixels; anything above is a broken answer

bool plausible_cell(int width, int height) {
  return width > 0 && height > 0 && width <= kLargestCell && height <= kLargestCell;
}

}  // namespace

void ProbeParser::feed(std::string_view bytes) {
  for (char c : bytes) byte(static_cast<unsigned char>(c));
}

void ProbeParser::byte(unsigned char b) {
  switch (state_) {
    case State::Ground:
      if (b == 0x1B) state_ = State::Escape;
      return;
    case State::Escape:
      if (b == '[') {
        state_ = State::Csi;
        marker_ = 0;
        intermediate_ = false;
        ignoring_ = false;
        count_ = 0;
        overflow_ = false;
      } else {
        state_ = b == 0x1B ? State::Escape : State::Ground;
      }
      return;
    case State::Csi:
      break;
  }
  if (b >= '0' && b <= '9') {
    if (ignoring_) return;
    if (count_ == 0) parameters_[count_++] = 0;
    int& value = parameters_[count_ - 1];
    value = std::min(value * 10 + (b - '0'), kMaxNumber);
  } else if (b == ';') {
    if (count_ == 0) parameters_[count_++] = 0;  // an empty first parameter
    if (count_ < kMaxParameters)
      parameters_[count_++] = 0;
    else
      ignoring_ = true;  // no answer we read has this many: the rest is passed over
  } else if (b == ':') {
    overflow_ = true;  // sub-parameters: no answer we read has them
  } else if (b >= 0x3C && b <= 0x3F) {
    if (count_ == 0 && marker_ == 0)
      marker_ = char(b);
    else
      overflow_ = true;  // not a shape any answer has
  } else if (b >= 0x20 && b <= 0x2F) {
    intermediate_ = true;
  } else if (b >= 0x40 && b <= 0x7E) {
    state_ = State::Ground;
    if (!overflow_ && !intermediate_) finish(char(b));
  } else {
    state_ = b == 0x1B ? State::Escape : State::Ground;
  }
}

void ProbeParser::finish(char final_byte) {
  const int* p = parameters_;
  if (marker_ == '?' && final_byte == 'c') {
    // DA1: the first parameter is the terminal's class, the rest its features.
    answers_.answered = true;
    for (int i = 1; i < count_; ++i)
      if (p[i] == 4) answers_.sixel = true;
  } else if (marker_ == 0 && final_byte == 't' && count_ == 3 && p[0] == 6) {
    if (plausible_cell(p[2], p[1])) {
      answers_.cell_height = p[1];
      answers_.cell_width = p[2];
    }
  } else if (marker_ == '?' && final_byte == 'S' && count_ >= 3 && p[1] == 0) {
    // XTSMGRAPHICS: item, status (0 = success), values.
    if (p[0] == 1) answers_.sixel_registers = p[2];
    if (p[0] == 2 && count_ >= 4) {
      answers_.sixel_max_width = p[2];
      answers_.sixel_max_height = p[3];
    }
  }
}

ProbeAnswers probe_terminal(int input_fd, int output_fd, std::chrono::milliseconds limit) {
  termios saved{};
  if (tcgetattr(input_fd, &saved) != 0) return {};
  termios quiet = saved;
  quiet.c_lflag &= ~tcflag_t(ICANON | ECHO);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  if (tcsetattr(input_fd, TCSANOW, &quiet) != 0) return {};

  ProbeParser parser;
  const char* query = kProbeQueries.data();
  size_t left = kProbeQueries.size();
  while (left > 0) {
    ssize_t n = write(output_fd, query, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    query += n;
    left -= size_t(n);
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + limit;
  while (left == 0 && !parser.finished()) {
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    if (wait <= 0) break;
    pollfd in{input_fd, POLLIN, 0};
    int ready = poll(&in, 1, int(wait));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char bytes[256];
    ssize_t n = read(input_fd, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    parser.feed(std::string_view(bytes, size_t(n)));
  }
  tcsetattr(input_fd, TCSANOW, &saved);
  return parser.answers();
}

}  // namespace platform::terminal
