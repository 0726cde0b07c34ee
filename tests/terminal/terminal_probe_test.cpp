// The start-up probe reads the answers real terminals give (recorded from
// xterm, xterm as a VT340 and tmux 3.3), in whatever pieces they arrive,
// and gives up in time on a terminal that says nothing.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "platform/terminal/terminal_probe.h"

namespace platform::terminal {
namespace {

struct Recording {
  const char* name;
  const char* answers;
  ProbeAnswers expected;
  friend void PrintTo(const Recording& r, std::ostream* os) { *os << r.name; }
};

ProbeAnswers answered(bool sixel, int registers = 0, int max_width = 0, int max_height = 0, int cell_width = 0,
                      int cell_height = 0) {
  ProbeAnswers a;
  a.answered = true;
  a.sixel = sixel;
  a.sixel_registers = registers;
  a.sixel_max_width = max_width;
  a.sixel_max_height = max_height;
  a.cell_width = cell_width;
  a.cell_height = cell_height;
  return a;
}

void expect_same(const ProbeAnswers& got, const ProbeAnswers& expected, const std::string& where) {
  EXPECT_EQ(got.answered, expected.answered) << where;
  EXPECT_EQ(got.sixel, expected.sixel) << where;
  EXPECT_EQ(got.sixel_registers, expected.sixel_registers) << where;
  EXPECT_EQ(got.sixel_max_width, expected.sixel_max_width) << where;
  EXPECT_EQ(got.sixel_max_height, expected.sixel_max_height) << where;
  EXPECT_EQ(got.cell_width, expected.cell_width) << where;
  EXPECT_EQ(got.cell_height, expected.cell_height) << where;
}

const Recording kRecordings[] = {
    // xterm 379 as installed: window operations off (no CSI 16 t answer), no sixel.
    {"Xterm", "\x1b[?1;3S\x1b[?2;3S\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", answered(false)},
    // xterm -ti vt340: sixel (the 4 after the class 63), 1024 registers, images up to 1000 x 1000.
    {"XtermVt340", "\x1b[?1;0;1024S\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6;9;15;16;22;28c",
     answered(true, 1024, 1000, 1000)},
    // tmux 3.3a answers DA1 itself and nothing else.
    {"Tmux", "\x1b[?1;2c", answered(false)},
    // A terminal that tells its cell size: 6 ; height ; width t.
    {"CellSize", "\x1b[6;20;10t\x1b[?62;4c", answered(true, 0, 0, 0, 10, 20)},
    // Features 14, 40 and 44 are not sixel; the class 4 in front is no feature.
    {"NotSixel", "\x1b[?4;14;40;44c", answered(false)},
    // A key typed during the probe and an answer of another kind are passed over.
    {"KeysBetween", "a\x1b[6;abc\x1b[2;1R\x1bOP\x1b[?65;1;4c", answered(true)},
};

class ProbeRecording : public ::testing::TestWithParam<Recording> {};

TEST_P(ProbeRecording, ReadsTheAnswersInOnePiece) {
  ProbeParser parser;
  parser.feed(GetParam().answers);
  EXPECT_TRUE(parser.finished());
  expect_same(parser.answers(), GetParam().expected, "whole");
}

TEST_P(ProbeRecording, ReadsTheAnswersSplitAnywhere) {
  const std::string answers = GetParam().answers;
  for (size_t split = 1; split < answers.size(); ++split) {
    ProbeParser parser;
    parser.feed(answers.substr(0, split));
    parser.feed(answers.substr(split));
    expect_same(parser.answers(), GetParam().expected, "split at " + std::to_string(split));
  }
  ProbeParser byte_by_byte;
  for (char c : answers) byte_by_byte.feed(std::string(1, c));
  expect_same(byte_by_byte.answers(), GetParam().expected, "byte by byte");
}

INSTANTIATE_TEST_SUITE_P(Terminals, ProbeRecording, ::testing::ValuesIn(kRecordings),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(ProbeParser, IsNotFinishedBeforeDa1) {
  ProbeParser parser;
  parser.feed("\x1b[?1;0;256S\x1b[6;16;8t\x1b[?62;4");
  EXPECT_FALSE(parser.finished());
  EXPECT_FALSE(parser.answers().sixel);
  parser.feed("c");
  EXPECT_TRUE(parser.finished());
  EXPECT_TRUE(parser.answers().sixel);
  EXPECT_EQ(parser.answers().cell_width, 8);
}

TEST(ProbeParser, PassesOverAbsurdNumbers) {
  ProbeParser parser;
  parser.feed("\x1b[6;99999999999999999999;0t\x1b[?62;" + std::string(500, '4') + std::string(100, ';') + "c");
  EXPECT_TRUE(parser.finished());
  EXPECT_FALSE(parser.answers().sixel);
  EXPECT_EQ(parser.answers().cell_width, 0);
  EXPECT_EQ(parser.answers().cell_height, 0);
}

// The terminal's side of a pseudo-terminal, with the probe on the other.
class Pty : public ::testing::Test {
 protected:
  void SetUp() override {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
  }
  void TearDown() override {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  // What the probe sent, read until it holds `ending` or 20 s pass.
  std::string read_until(const std::string& ending) {
    std::string got;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (got.find(ending) == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd in{master, POLLIN, 0};
      if (poll(&in, 1, 100) <= 0) continue;
      char bytes[256];
      ssize_t n = read(master, bytes, sizeof bytes);
      if (n > 0) got.append(bytes, size_t(n));
    }
    return got;
  }
  void answer(const std::string& bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

  int master = -1;
  int slave = -1;
};

TEST_F(Pty, AsksAndReadsAnswersThatComeInPieces) {
  std::string queries;
  std::thread terminal([&] {
    queries = read_until("\x1b[c");
    answer("\x1b[?1;0;256S\x1b[6;17;");
    answer("9t\x1b[?62;4;22c");
  });
  ProbeAnswers answers = probe_terminal(slave, slave, std::chrono::seconds(20));
  terminal.join();
  EXPECT_EQ(queries, kProbeQueries);
  EXPECT_TRUE(answers.answered);
  EXPECT_TRUE(answers.sixel);
  EXPECT_EQ(answers.sixel_registers, 256);
  EXPECT_EQ(answers.cell_width, 9);
  EXPECT_EQ(answers.cell_height, 17);
}

TEST_F(Pty, GivesUpOnASilentTerminal) {
  auto start = std::chrono::steady_clock::now();
  ProbeAnswers answers = probe_terminal(slave, slave, std::chrono::milliseconds(300));
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(answers.answered);
  EXPECT_FALSE(answers.sixel);
  EXPECT_GE(took, std::chrono::milliseconds(290));
  EXPECT_LT(took, std::chrono::seconds(20));  // a generous bound: only "it ends"
  EXPECT_EQ(read_until("\x1b[c"), kProbeQueries);
}

TEST_F(Pty, LeavesTheTerminalsModesAsTheyWere) {
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  probe_terminal(slave, slave, std::chrono::milliseconds(50));
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(before.c_lflag, after.c_lflag);
  EXPECT_EQ(before.c_cc[VMIN], after.c_cc[VMIN]);
}

TEST(Probe, AsksNothingWhereTheInputIsNoTerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ProbeAnswers answers = probe_terminal(fds[0], fds[1], std::chrono::seconds(20));
  EXPECT_FALSE(answers.answered);
  pollfd in{fds[0], POLLIN, 0};
  EXPECT_EQ(poll(&in, 1, 0), 0) << "the probe wrote to something that is no terminal";
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace platform::terminal
