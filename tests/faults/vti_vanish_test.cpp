// The calculator at the far end of libticables2's virtual link, a
// calcwire-vcalc --vti 2 process, goes away (killed, or quitting and closing
// its end) in the middle of a job or between two: the job ends with ESC and
// loses nothing, and once calcwire-vcalc runs again the next job on the same,
// still open port gives what it gave before. Also the PC's end closed and
// opened again under a calculator that stays.
// The link is System V shared memory with fixed keys: ctest runs this binary
// in an IPC namespace of its own (unshare -i).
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

struct Vanish {
  std::string what;
  Job job;
  int signal;
  // The byte of the job just before which the calculator goes; none: it goes
  // between two jobs.
  std::optional<uint64_t> byte;
};

void PrintTo(const Vanish& vanish, std::ostream* out) { *out << vanish.what; }

class VtiComebackTest : public VtiLinkTest {
 protected:
  // The PC's end closed and opened again, the calculator left as it is.
  void reopen_pc_end() {
    platform::attach_lpt(0, nullptr);
    std::string error;
    auto device = platform::lpt::open_device("vti:1", error);
    ASSERT_TRUE(device) << error;
    auto watched = std::make_unique<WatchedByteCable>(std::move(device));
    link = watched.get();
    platform::attach_lpt(0, std::move(watched));
    lpt_out = peek(0x40, 8);
  }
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
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
  }
  void give_up_if_stuck() { link->esc_once_stuck(0, kAnswersBeforeGivingUp); }
};

class VtiVanishTest : public VtiComebackTest, public ::testing::WithParamInterface<Vanish> {};

TEST_F(VtiComebackTest, ACalculatorThatStaysFindsThePcsEndOpenedAgain) {
  plug_in_process();
  ASSERT_EQ(receive_once_waiting("CLEAN.92@"), 0);
  reopen_pc_end();
  give_up_if_stuck();
  EXPECT_EQ(receive_once_waiting("AGAIN.92@"), 0);
  EXPECT_EQ(read_all("AGAIN.92@"), read_all("CLEAN.92@"));
}

TEST_P(VtiVanishTest, TheNextJobAfterTheCalculatorIsBackGivesTheSame) {
  const Vanish& vanish = GetParam();
  const auto vanish_now = [&] { process->vanish(vanish.signal); };
  const auto calculator_back = [&] {
    process->start_again();
    give_up_if_stuck();
  };

  switch (vanish.job) {
    case Job::kReceive: {
      plug_in_process();
      ASSERT_EQ(receive_once_waiting("CLEAN.92@"), 0);
      const std::vector<uint8_t> clean = read_all("CLEAN.92@");
      ASSERT_FALSE(clean.empty());
      const std::vector<uint8_t> earlier = {'a', 'n', ' ', 'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'f', 'i', 'l', 'e'};
      std::ofstream("TARGET.92@", std::ios::binary).write(reinterpret_cast<const char*>(earlier.data()),
                                                            std::streamsize(earlier.size()));
      if (vanish.byte) {
        link->esc_once_stuck(*vanish.byte, kAnswersBeforeEsc, vanish_now);
        EXPECT_EQ(receive_once_waiting("TARGET.92@"), 2);
        EXPECT_TRUE(link->struck()) << "the receive ended before the calculator went";
        EXPECT_EQ(read_all("TARGET.92@"), earlier);
        EXPECT_EQ(files_here(), (std::set<std::string>{"CLEAN.92@", "TARGET.92@"}));
        EXPECT_EQ(platform::headless::pending_keys(), 0u);
      } else {
        vanish_now();
      }
      calculator_back();
      EXPECT_EQ(receive_once_waiting("TARGET.92@"), 0);
      EXPECT_EQ(read_all("TARGET.92@"), clean);
      break;
    }
    case Job::kSend: {
      plug_in_two_wire(all_samples());
      ASSERT_EQ(receive("ALL.92@"), 0);
      const std::vector<uint8_t> all = read_all("ALL.92@");
      plug_in_process({"--empty"});
      if (vanish.byte) {
        link->esc_once_stuck(*vanish.byte, kAnswersBeforeEsc, vanish_now);
        send("ALL.92@");
        EXPECT_NE(abortcode, 0);
        EXPECT_TRUE(link->struck()) << "the send ended before the calculator went";
        EXPECT_EQ(platform::headless::pending_keys(), 0u);
      } else {
        vanish_now();
      }
      calculator_back();
      EXPECT_EQ(send("ALL.92@"), 0);
      EXPECT_EQ(abortcode, 0);
      // What the calculator stored comes back as the same group file.
      give_up_if_stuck();
      ASSERT_EQ(receive_once_waiting("BACK.92@"), 0);
      EXPECT_EQ(read_all("BACK.92@"), all);
      EXPECT_EQ(read_all("ALL.92@"), all);
      break;
    }
    case Job::kScreenShot: {
      plug_in_process();
      int copied = -1;
      const std::vector<uint8_t> display = copy_screen(copied);
      ASSERT_EQ(copied, 0);
      ASSERT_NE(std::set<uint8_t>(display.begin(), display.end()).size(), 1u) << "the display shows nothing";
      if (vanish.byte) {
        link->esc_once_stuck(*vanish.byte, kAnswersBeforeEsc, vanish_now);
        copy_screen(copied);
        EXPECT_NE(copied, 0);
        EXPECT_TRUE(link->struck()) << "the copy ended before the calculator went";
        EXPECT_EQ(platform::headless::pending_keys(), 0u);
      } else {
        vanish_now();
      }
      calculator_back();
      scribble_over_screen();
      const std::vector<uint8_t> again = copy_screen(copied);
      EXPECT_EQ(copied, 0);
      EXPECT_TRUE(again == display) << "the copy after the calculator came back differs";
      break;
    }
  }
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
                      Vanish{"KilledBeforeASend", Job::kSend, SIGKILL, std::nullopt},
                      Vanish{"QuitBeforeASend", Job::kSend, SIGTERM, std::nullopt},
                      Vanish{"KilledBeforeAScreenShot", Job::kScreenShot, SIGKILL, std::nullopt},
                      Vanish{"QuitBeforeAScreenShot", Job::kScreenShot, SIGTERM, std::nullopt}),
    [](const auto& point) { return point.param.what; });

}  // namespace
}  // namespace faults
