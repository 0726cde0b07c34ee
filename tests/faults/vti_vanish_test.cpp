// The calculator at the far end of libticables2's virtual link, a
// calcwire-vcalc --vti 2 process, goes away (killed, or quitting and closing
// its end) in the middle of a job or between two: the job ends with ESC and
// loses nothing, and once calcwire-vcalc runs again the next job on the same,
// still open port gives what it gave before. Also the PC's end closed and
// opened again under a calculator that stays.
// The link is System V shared memory with fixed keys: ctest runs this binary
// in an IPC namespace of its own (unshare -i).
#include <cstring>
#include <optional>
#include <set>

#include "tests/faults/vti_fixtures.h"

namespace faults {
namespace {

// How long the user watches a job wait on a calculator that is gone before
// pressing ESC, in answers of nothing from the cable (each 4 ms or more).
constexpr unsigned kAnswersBeforeEsc = 25;
// A job on a calculator that is there never waits this long: a PC that has
// not found it gets ESC instead of hanging the test (10 s or more).
constexpr unsigned kAnswersBeforeGivingUp = 2500;

enum class Job { kReceive, kSend, kScreenShot };

const char* const kEarlier = "an earlier file";

// A job's clean run, its run cut short, and its run after the link came
// back, against a calcwire-vcalc process.
class VtiComebackTest : public VtiLinkTest {
 protected:
  // The calculator for `job`, and the job run once cleanly for what it must
  // give again. The send's group file comes over two wires.
  void start_with_a_clean_run(Job job) {
    switch (job) {
      case Job::kReceive:
        plug_in_process();
        ASSERT_EQ(receive_once_waiting("CLEAN.92@"), 0);
        clean_ = test::file_bytes("CLEAN.92@");
        ASSERT_FALSE(clean_.empty());
        std::ofstream("TARGET.92@", std::ios::binary) << kEarlier;
        break;
      case Job::kSend:
        plug_in_two_wire(all_samples());
        ASSERT_EQ(receive("ALL.92@"), 0);
        clean_ = test::file_bytes("ALL.92@");
        plug_in_process({"--empty"});
        break;
      case Job::kScreenShot: {
        plug_in_process();
        int copied = -1;
        clean_ = copy_screen(copied);
        ASSERT_EQ(copied, 0);
        ASSERT_NE(std::set<uint8_t>(clean_.begin(), clean_.end()).size(), 1u) << "the display shows nothing";
        break;
      }
    }
  }

  // The job, with the link armed by the caller to go away in the middle:
  // it ends as an abort, with nothing written and no key left over.
  void run_cut_short(Job job) {
    switch (job) {
      case Job::kReceive:
        EXPECT_EQ(receive_once_waiting("TARGET.92@"), 2);
        EXPECT_EQ(test::file_bytes("TARGET.92@"), std::vector<uint8_t>(kEarlier, kEarlier + std::strlen(kEarlier)));
        EXPECT_EQ(files_here(), (std::set<std::string>{"CLEAN.92@", "TARGET.92@"}));
        break;
      case Job::kSend:
        send("ALL.92@");
        EXPECT_NE(abortcode, 0);
        break;
      case Job::kScreenShot: {
        int copied = 0;
        copy_screen(copied);
        EXPECT_NE(copied, 0);
        break;
      }
    }
    EXPECT_TRUE(link->struck()) << "the job ended before the link went";
    EXPECT_EQ(platform::headless::pending_keys(), 0u);
  }

  // The job once more: the same as the clean run. A receive can have SEND
  // pressed before it starts.
  void run_again_for_the_same(Job job, bool send_pressed_first = false) {
    give_up_if_stuck();
    switch (job) {
      case Job::kReceive:
        EXPECT_EQ(send_pressed_first ? receive("TARGET.92@") : receive_once_waiting("TARGET.92@"), 0);
        EXPECT_EQ(test::file_bytes("TARGET.92@"), clean_);
        break;
      case Job::kSend:
        EXPECT_EQ(send("ALL.92@"), 0);
        EXPECT_EQ(abortcode, 0);
        // What the calculator stored comes back as the same group file.
        give_up_if_stuck();
        ASSERT_EQ(receive_once_waiting("BACK.92@"), 0);
        EXPECT_EQ(test::file_bytes("BACK.92@"), clean_);
        break;
      case Job::kScreenShot: {
        scribble_over_screen();
        int copied = -1;
        const std::vector<uint8_t> again = copy_screen(copied);
        EXPECT_EQ(copied, 0);
        EXPECT_TRUE(again == clean_) << "the copy differs from the first one";
        break;
      }
    }
  }

  // The PC's end closed and opened again, the calculator left as it is.
  void reopen_pc_end() {
    platform::attach_lpt(0, nullptr);
    plug_in_pc_end();
  }
  void give_up_if_stuck() { link->esc_once_stuck(0, kAnswersBeforeGivingUp); }

 private:
  // SEND is pressed once the receive waits, as a user does.
  int receive_once_waiting(const char* name) {
    link->when_waiting([this] { process->press_send(); });
    std::string filename = name, description = "vti test";
    description.resize(42, ' ');
    return getvar(filename.data(), description.data());
  }
  // One screen shot: C copies the display, then Q leaves. The picture and
  // abortcode are those right after the copy.
  std::vector<uint8_t> copy_screen(int& copy_abortcode) {
    std::vector<uint8_t> shown;
    int waits = 0;
    platform::headless::set_key_wait_hook([&] {
      if (waits++ == 0) {
        platform::headless::push_key('C');
      } else if (waits == 2) {
        shown = picture();
        copy_abortcode = abortcode;
        platform::headless::push_key('Q');
      } else {
        platform::headless::push_key(27);
      }
    });
    scrdump();
    platform::headless::set_key_wait_hook([] { platform::headless::push_key(' '); });
    return shown;
  }
  // Whatever is left of the graphics screen is drawn over, so that only a
  // copy that arrives can show the display again.
  static void scribble_over_screen() {
    for (uint16_t at = 0; at < 320 * 130; ++at) pokeb(0xA000, at, uint8_t(at * 37));
  }
  std::set<std::string> files_here() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
    return names;
  }

  std::vector<uint8_t> clean_;
};

struct Vanish {
  std::string what;
  Job job;
  int signal;
  // The byte of the job just before which the calculator goes; none: it goes
  // between two jobs.
  std::optional<uint64_t> byte;
  // The calculator back, its SEND is pressed before the receive starts.
  bool send_pressed_first = false;
};

void PrintTo(const Vanish& vanish, std::ostream* out) { *out << vanish.what; }

class VtiVanishTest : public VtiComebackTest, public ::testing::WithParamInterface<Vanish> {};

TEST_P(VtiVanishTest, TheNextJobAfterTheCalculatorIsBackGivesTheSame) {
  const Vanish& vanish = GetParam();
  start_with_a_clean_run(vanish.job);
  if (HasFatalFailure()) return;
  if (vanish.byte) {
    link->esc_once_stuck(*vanish.byte, kAnswersBeforeEsc, [&] { process->vanish(vanish.signal); });
    run_cut_short(vanish.job);
  } else {
    process->vanish(vanish.signal);
  }
  process->start_again();
  run_again_for_the_same(vanish.job, vanish.send_pressed_first);
}

// A receive of the samples: the calculator's header 17 bytes, the PC's ACK
// and CTS 8, the calculator's ACK and data 24. A send: the PC's header of the
// first variable, then the calculator's ACK and CTS 8. A screen shot: the
// PC's request 4, the calculator's ACK 4, then the display in one packet.
INSTANTIATE_TEST_SUITE_P(
    Calculators, VtiVanishTest,
    ::testing::Values(Vanish{"KilledInAReceive", Job::kReceive, SIGKILL, 17 + 8 + 10},
                      Vanish{"QuitInAReceive", Job::kReceive, SIGTERM, 17 + 8 + 10},
                      Vanish{"KilledInASend", Job::kSend, SIGKILL, 6},
                      Vanish{"QuitInASend", Job::kSend, SIGTERM, 6},
                      Vanish{"KilledInAScreenShot", Job::kScreenShot, SIGKILL, 4 + 4 + 1500},
                      Vanish{"QuitInAScreenShot", Job::kScreenShot, SIGTERM, 4 + 4 + 1500},
                      Vanish{"KilledBeforeAReceive", Job::kReceive, SIGKILL, std::nullopt},
                      Vanish{"QuitBeforeAReceive", Job::kReceive, SIGTERM, std::nullopt},
                      Vanish{"KilledBeforeSendIsPressed", Job::kReceive, SIGKILL, std::nullopt, true},
                      Vanish{"QuitBeforeSendIsPressed", Job::kReceive, SIGTERM, std::nullopt, true},
                      Vanish{"KilledBeforeASend", Job::kSend, SIGKILL, std::nullopt},
                      Vanish{"QuitBeforeASend", Job::kSend, SIGTERM, std::nullopt},
                      Vanish{"KilledBeforeAScreenShot", Job::kScreenShot, SIGKILL, std::nullopt},
                      Vanish{"QuitBeforeAScreenShot", Job::kScreenShot, SIGTERM, std::nullopt}),
    [](const auto& point) { return point.param.what; });

// The PC's end closed and opened again before the job, under a calculator
// that stays.
class VtiPcEndAgainTest : public VtiComebackTest, public ::testing::WithParamInterface<Job> {};

TEST_P(VtiPcEndAgainTest, TheCalculatorThatStayedGivesTheSame) {
  start_with_a_clean_run(GetParam());
  if (HasFatalFailure()) return;
  reopen_pc_end();
  run_again_for_the_same(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Jobs, VtiPcEndAgainTest, ::testing::Values(Job::kReceive, Job::kSend, Job::kScreenShot),
                         [](const auto& point) {
                           switch (point.param) {
                             case Job::kReceive: return std::string("Receive");
                             case Job::kSend: return std::string("Send");
                             case Job::kScreenShot: return std::string("ScreenShot");
                           }
                           return std::string();
                         });

}  // namespace
}  // namespace faults
