// The pieces of the tests over libticables2's virtual link: the virtual
// TI-92 at its far end in a thread or as a calcwire-vcalc process, and the
// PC's end with a hand in its bytes. The library keeps one state per process
// for the link: neither end closes here while the other is open, and each
// case runs in a process (and IPC namespace) of its own.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/getvar.h"
#include "app/jobs.h"
#include "app/sendvar.h"
#include "link/wire.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "platform/headless.h"
#include "platform/lpt/byte_cable.h"
#include "platform/lpt/device.h"
#include "ports/open_device.h"
#include "ports/virtual_device.h"
#include "tests/support/file_bytes.h"
#include "tests/support/lpt1.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/vcalc_tool.h"
#include "userint/userint.h"
#include "vcalc/byte_line_end.h"
#include "vcalc/byte_runner.h"
#include "vcalc/samples.h"
#include "vcalc/ti92.h"
#include "vcalc/vti_pipe.h"


namespace faults {

namespace fs = std::filesystem;
using platform::lpt::ByteCable;

// The graphics screen's picture of the calculator's display.
inline std::vector<uint8_t> picture() {
  std::vector<uint8_t> pixels;
  for (int row = 1; row <= 128; ++row) {
    for (int column = 2; column <= 241; ++column) pixels.push_back(peekb(0xA000, uint16_t(row * 320 + column)));
  }
  return pixels;
}

// The calculator's bytes, and the end of its run once it has done with all
// the PC sent: switched off, it stops when it has looked for a byte of the
// PC's round after round (it looks only between two bytes, once a round) and
// none has come; the rounds in between let it finish the last one.
class FinishingPipe final : public vcalc::BytePipe {
 public:
  static constexpr int kEmptyLooks = 100;

  FinishingPipe(vcalc::BytePipe& inner, const std::atomic<bool>& finishing, std::atomic<bool>& stop)
      : inner_(inner), finishing_(finishing), stop_(stop) {}
  bool take(uint8_t& byte) override {
    if (inner_.take(byte)) {
      empty_looks_ = 0;
      return true;
    }
    if (finishing_.load() && ++empty_looks_ >= kEmptyLooks) stop_.store(true);
    return false;
  }
  bool give(uint8_t byte) override { return inner_.give(byte); }
  void drop_pending() override { inner_.drop_pending(); }

 private:
  vcalc::BytePipe& inner_;
  const std::atomic<bool>& finishing_;
  std::atomic<bool>& stop_;
  int empty_looks_ = 0;
};

// The TI-92 at end 2 of the virtual link, in a thread; its SEND key is a flag.
class VtiCalculator {
 public:
  explicit VtiCalculator(vcalc::Memory memory) {
    std::string error;
    pipe_ = vcalc::VtiPipe::open(2, error);
    EXPECT_TRUE(pipe_) << error;
    if (!pipe_) return;
    finishing_pipe_ = std::make_unique<FinishingPipe>(*pipe_, finishing_, stop_);
    end_ = std::make_unique<vcalc::ByteLineEnd>(*finishing_pipe_, std::chrono::milliseconds(20));
    calculator_ = std::make_unique<vcalc::Calculator>(*end_);
    auto ti92 = std::make_unique<vcalc::Ti92>(std::move(memory));
    ti92->send_on_request(&send_key_);
    ti92_ = ti92.get();
    calculator_->set_behaviour(std::move(ti92));
    runner_ = std::thread([this] { vcalc::run_on_bytes(*end_, *calculator_, stop_); });
  }
  ~VtiCalculator() { switch_off(); }

  void press_send() { send_key_.store(true); }
  // Once the calculator has taken what the PC sent last (a generous ten
  // seconds at most, for one stuck in the middle of a byte).
  void switch_off() {
    finishing_.store(true);
    for (int look = 0; look < 10000 && runner_.joinable() && !stop_.load(); ++look) ::usleep(1000);
    stop_.store(true);
    if (runner_.joinable()) runner_.join();
  }
  const vcalc::Ti92& ti92() const { return *ti92_; }

 private:
  std::unique_ptr<vcalc::VtiPipe> pipe_;
  std::unique_ptr<FinishingPipe> finishing_pipe_;
  std::atomic<bool> finishing_{false};
  std::unique_ptr<vcalc::ByteLineEnd> end_;
  std::unique_ptr<vcalc::Calculator> calculator_;
  vcalc::Ti92* ti92_ = nullptr;
  std::atomic<bool> send_key_{false};
  std::atomic<bool> stop_{false};
  std::thread runner_;
};

// calcwire-vcalc --vti 2 in a process of its own, as a user runs it: the
// library's virtual link keeps one state per process, so an end that closes
// or dies in the middle must be another process's. SEND is SIGUSR1.
class VcalcProcess {
 public:
  explicit VcalcProcess(const std::vector<std::string>& options = {}) : options_(options) { start(); }
  // Another calcwire-vcalc with the same options, after this one has gone.
  void start_again() {
    kill_now();
    start();
  }
  // The process ends at once by `signal` (SIGKILL: nothing of its own runs;
  // SIGTERM: it closes its end of the link as it quits).
  void vanish(int signal) {
    if (tool_) tool_->end_by(signal);
    tool_.reset();
  }
  ~VcalcProcess() { kill_now(); }
  void press_send() {
    if (tool_) tool_->signal(SIGUSR1);
  }
  void kill_now() { vanish(SIGTERM); }

 private:
  void start() {
    std::vector<std::string> args = {"--vti", "2", "--listen-ms", "20"};
    args.insert(args.end(), options_.begin(), options_.end());
    tool_ = std::make_unique<lpt_test::VcalcTool>(args, "/dev/null");
    EXPECT_TRUE(tool_->running()) << "calcwire-vcalc did not start";
    EXPECT_TRUE(tool_->await_send_key()) << "calcwire-vcalc never got ready for SEND";
  }

  std::vector<std::string> options_;
  std::unique_ptr<lpt_test::VcalcTool> tool_;
};

// The PC's end, vti:1, with a hand in its bytes: ESC typed as a chosen byte
// is about to move, or a chosen byte reported as a broken cable, or ESC typed
// once the program has waited long after a chosen byte.
class WatchedByteCable final : public platform::lpt::Device, private ByteCable {
 public:
  explicit WatchedByteCable(std::unique_ptr<platform::lpt::Device> inner)
      : inner_(std::move(inner)), cable_(*inner_->byte_cable()) {}

  enum class Hand { kNone, kEsc, kBreak, kEscOnceStuck };
  void arm(uint64_t byte, Hand hand, std::function<void()> just_before = {}) {
    moved_ = 0;
    at_ = byte;
    hand_ = hand;
    just_before_ = std::move(just_before);
  }
  bool struck() const { return hand_ == Hand::kNone; }
  // At `byte`, `just_before` runs and the byte goes on; ESC is typed each time
  // the cable has then answered nothing `answers` times in a row, as a user
  // does who sees the program wait for a calculator that is not there.
  void esc_once_stuck(uint64_t byte, unsigned answers, std::function<void()> just_before = {}) {
    arm(byte, Hand::kEscOnceStuck, std::move(just_before));
    stuck_limit_ = answers;
    stuck_ = 0;
    watching_ = false;
  }
  // `call` runs once, when the cable first answers nothing: the program waits.
  void when_waiting(std::function<void()> call) { when_waiting_ = std::move(call); }

  void write_data(uint8_t value) override { inner_->write_data(value); }
  uint8_t read_status() override { return inner_->read_status(); }
  std::string name() const override { return inner_->name(); }
  ByteCable* byte_cable() override { return this; }

 private:
  // True when the hand takes this byte instead of the cable. The keyboard is
  // looked at once a millisecond: until the program has taken the ESC, the
  // byte does not come.
  bool strike(Result& result) {
    if (esc_pending_ && platform::headless::pending_keys() > 0) {
      result = Result::kNothingYet;
      return true;
    }
    esc_pending_ = false;
    if (hand_ == Hand::kEscOnceStuck) {
      if (!watching_ && moved_ == at_) {
        if (just_before_) just_before_();
        watching_ = true;
      }
      return false;
    }
    if (hand_ == Hand::kNone || moved_ != at_) return false;
    if (just_before_) just_before_();
    if (hand_ == Hand::kEsc) {
      platform::headless::push_key(27);
      esc_pending_ = true;
      result = Result::kNothingYet;
    } else {
      fault_ = "vti:1: the cable went away";
      result = Result::kBroken;
    }
    hand_ = Hand::kNone;
    return true;
  }
  Result counted(Result result, std::size_t bytes = 1) {
    if (result == Result::kDone) moved_ += bytes;
    if (result == Result::kNothingYet && when_waiting_) std::exchange(when_waiting_, {})();
    if (watching_) {
      stuck_ = result == Result::kNothingYet ? stuck_ + 1 : 0;
      // A user presses ESC again when the program still waits: after an ESC
      // in a packet's length or checksum the second byte is awaited too.
      if (stuck_ >= stuck_limit_) {
        platform::headless::push_key(27);
        esc_pending_ = true;
        stuck_ = 0;
        hand_ = Hand::kNone;
      }
    }
    return result;
  }
  Result send(const uint8_t* data, std::size_t count, std::size_t& taken) override {
    taken = 0;
    Result result;
    if (strike(result)) return result;
    // A block that reaches the chosen byte goes only up to it.
    if (hand_ != Hand::kNone && at_ > moved_ && at_ - moved_ < count) count = std::size_t(at_ - moved_);
    const Result sent = cable_.send(data, count, taken);
    return counted(sent, taken);
  }
  Result receive(uint8_t& byte) override {
    Result result;
    if (strike(result)) return result;
    return counted(cable_.receive(byte));
  }
  std::size_t drop_pending() override { return cable_.drop_pending(); }
  const std::string& fault() const override { return fault_.empty() ? cable_.fault() : fault_; }

  std::unique_ptr<platform::lpt::Device> inner_;
  ByteCable& cable_;
  uint64_t moved_ = 0;
  uint64_t at_ = 0;
  Hand hand_ = Hand::kNone;
  bool esc_pending_ = false;
  std::function<void()> just_before_;
  std::function<void()> when_waiting_;
  bool watching_ = false;  // counting the answers of nothing for kEscOnceStuck
  unsigned stuck_ = 0;
  unsigned stuck_limit_ = 0;
  std::string fault_;
};

inline vcalc::Memory all_samples() {
  vcalc::Memory memory;
  for (vcalc::Variable& v : vcalc::sample_variables()) memory.store(std::move(v));
  return memory;
}

class VtiLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    totaltime = 0;
    abortcode = 0;
    forget_abandoned_exchange();
    platform::headless::clear_keys();
    platform::discard_keys();
    Cls();
    // Every wait for a key is answered at once: the user goes straight on.
    platform::headless::set_key_wait_hook([] { platform::headless::push_key(' '); });
  }
  void TearDown() override {
    platform::headless::set_key_wait_hook(nullptr);
    platform::headless::clear_keys();
    calc.reset();
    process.reset();
    platform::attach_lpt(0, nullptr);
  }

  // The calculator behind LPT1: on the virtual link, or (for the reference
  // results) in-process on two lines.
  void plug_in_vti(vcalc::Memory memory) {
    calc.reset();
    platform::attach_lpt(0, nullptr);
    calc = std::make_unique<VtiCalculator>(std::move(memory));
    plug_in_pc_end();
  }
  vcalc::Ti92* plug_in_two_wire(vcalc::Memory memory) {
    calc.reset();
    platform::attach_lpt(0, nullptr);
    auto in_process = std::make_unique<ports::VirtualDevice>();
    in_process->calculator().emplace_behaviour<vcalc::Ti92>(std::move(memory));
    return test::plug_in(std::move(in_process)).ti92();
  }

  // The PC's end of the link to a calcwire-vcalc process.
  void plug_in_process(const std::vector<std::string>& options = {}) {
    calc.reset();
    platform::attach_lpt(0, nullptr);
    process = std::make_unique<VcalcProcess>(options);
    plug_in_pc_end();
  }
  // The PC's end of the virtual link behind LPT1, watched.
  void plug_in_pc_end() {
    std::string error;
    auto device = ports::open_device("vti:1", error);
    ASSERT_TRUE(device) << error;
    link = &test::plug_in(std::make_unique<WatchedByteCable>(std::move(device)));
  }

  int receive(const char* name) {
    if (calc) calc->press_send();
    if (process) process->press_send();
    std::string filename = name, description = "vti test";
    description.resize(42, ' ');
    return getvar(filename.data(), description.data());
  }
  int send(const char* name) {
    std::string filename = name;
    return sendvar(filename.data());
  }

  test::TempDir dir{"vti"};
  test::InDirectory here{dir.path()};
  std::unique_ptr<VtiCalculator> calc;
  std::unique_ptr<VcalcProcess> process;
  WatchedByteCable* link = nullptr;
};

}  // namespace faults
