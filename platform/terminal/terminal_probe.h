// Asks the terminal, before the program's screen goes up, what it can draw:
// the size of a character cell in pixels (CSI 16 t), the sixel colour
// registers and the largest image (XTSMGRAPHICS), then Primary Device Attributes
// (DA1), which every terminal answers and so marks the end of the answers.
// A terminal draws sixel images when a DA1 parameter after the first is 4.
#pragma once

#include <chrono>
#include <string_view>

namespace platform::terminal {

struct ProbeAnswers {
  bool answered = false;   // the DA1 answer came
  bool sixel = false;
  int cell_width = 0;      // pixels; 0 where the terminal did not say
  int cell_height = 0;
  int sixel_registers = 0;
  int sixel_max_width = 0;
  int sixel_max_height = 0;
};

// The queries, in the order the answers are read.
// The image size asked for is the largest the terminal allows (xterm's
// current one is only its window's size at this moment).
inline constexpr std::string_view kProbeQueries = "\x1b[16t\x1b[?1;1;0S\x1b[?2;4;0S\x1b[c";

// Reads the terminal's answers as they come, in pieces of any size. Bytes
// that belong to no answer (a key typed meanwhile) are passed over.
class ProbeParser {
 public:
  void feed(std::string_view bytes);
  bool finished() const { return answers_.answered; }
  const ProbeAnswers& answers() const { return answers_; }

 private:
  static constexpr int kMaxParameters = 32;
  static constexpr int kMaxNumber = 100000;

  void byte(unsigned char b);
  void finish(char final_byte);

  enum class State { Ground, Escape, Csi } state_ = State::Ground;
  char marker_ = 0;          // '?', '>', ... right after CSI
  bool intermediate_ = false;
  int parameters_[kMaxParameters] = {};
  int count_ = 0;            // parameters started
  bool overflow_ = false;    // not an answer: dropped
  bool ignoring_ = false;    // parameters beyond the last one kept
  ProbeAnswers answers_;
};

// Sends the queries to output_fd and reads the answers from input_fd (a
// terminal) for at most `limit`, with echo and line editing off meanwhile.
ProbeAnswers probe_terminal(int input_fd, int output_fd,
                            std::chrono::milliseconds limit = std::chrono::milliseconds(300));

}  // namespace platform::terminal
