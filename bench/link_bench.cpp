// How fast the jobs move bytes over the link, against the limit the pause and
// the handshake set, how long the calibrated pause really is, and what
// waiting costs. Each ratio is taken within one run: the handshake, the pause
// and the transfer are measured one right after the other, since the
// machines this runs on are noisy. Run on demand: `make bench`.
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/jobs.h"
#include "app/menu.h"
#include "bench/bench_support.h"
#include "bench/first_answer.h"
#include "bench/model_transfers.h"
#include "bench/vcalc_process.h"
#include "bench/wire_clock.h"
#include "app/getvar.h"
#include "files/groupfile.h"
#include "link/backup.h"
#include "link/calibrate.h"
#include "app/sendvar.h"
#include "link/silent.h"
#include "link/wire.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "platform/headless.h"
#include "ports/cable_device.h"
#include "ports/virtual_device.h"
#include "platform/nap_schedule.h"
#include "ticables/cable_file.h"
#include "vcalc/script.h"
#include "vcalc/ti92.h"

namespace {

using bench::figure;
using bench::WireClock;

constexpr double kIdleSeconds = 10.0;
constexpr double kLongIdleSeconds = 10.0;
constexpr double kMenuIdleSeconds = 5.0;
constexpr int kCalibrations = 15;
constexpr std::size_t kHandshakeBytes = 4000;
// A screen shot on the wire: the request, the acknowledgement and packet head,
// the display, its checksum, then the PC's acknowledgement.
constexpr uint64_t kRequestBits = 4 * 8;
constexpr uint64_t kCaptureBits = (8 + 3840 + 2) * 8;

WireClock& attach(std::unique_ptr<platform::lpt::Device> device) {
  auto clock = std::make_unique<WireClock>(std::move(device));
  WireClock& ref = *clock;
  platform::attach_lpt(0, std::move(clock));
  lpt_out = platform::kLptBases[0];
  return ref;
}

// Every wait for a key gets the next of `keys`, then Enter.
void answer_keys(std::vector<std::string> keys) {
  auto next = std::make_shared<std::size_t>(0);
  platform::headless::set_key_wait_hook([keys, next] {
    platform::headless::push_keys(*next < keys.size() ? keys[(*next)++] : "\r");
  });
}

std::string limit_text(double ratio, double rate, double limit_rate, double target) {
  char text[128];
  std::snprintf(text, sizeof text, ">= %.2f  (%.0f B/s, limit %.0f B/s)", target, rate, limit_rate);
  (void)ratio;
  return text;
}

// A job's bits on the wire against what the pause (as timed during the job)
// and the handshake allow.
void report_transfer(const std::string& what, const WireClock& clock, double handshake) {
  double pause = clock.pause_seconds();
  double bits = double(clock.timed_bits());
  double seconds = clock.timed_seconds();
  double bit_limit = pause + handshake;
  double ratio = seconds > 0 ? bits * bit_limit / seconds : 0;
  figure(what, ratio, "x limit", limit_text(ratio, bits / 8 / seconds, 1.0 / (8 * bit_limit), 0.9),
         bench::verdict(ratio >= 0.9));
}

// --- the calculator on the other end of a cable: calcwire-vcalc ---------------

struct Vcalc {
  pid_t pid = -1;
  std::string cable;
};

Vcalc start_vcalc(const std::string& cable, std::vector<std::string> options) {
  unlink(cable.c_str());
  options.insert(options.begin(), "cable:" + cable);
  const pid_t pid = bench::spawn_vcalc(CALCWIRE_VCALC_PATH, options);
  // It is ready once it has made the cable file.
  for (int i = 0; i < 2000 && access(cable.c_str(), F_OK) != 0; ++i) usleep(1000);
  usleep(100000);
  return {pid, cable};
}

void stop_vcalc(Vcalc& v) {
  if (v.pid <= 0) return;
  bench::stop_vcalc(v.pid);
  unlink(v.cable.c_str());
  v.pid = -1;
}

WireClock& attach_cable(const std::string& path) {
  std::string error;
  auto cable = ports::CableDevice::open(path, error);
  if (!cable) {
    std::fprintf(stderr, "cable: %s\n", error.c_str());
    std::exit(1);
  }
  return attach(std::move(cable));
}

// --- the handshake: bare bytes with no pause -----------------------------------

struct Handshake {
  double send = 0;     // seconds a bit, PC to calculator
  double receive = 0;  // calculator to PC
};

double seconds_per_bit(WireClock& clock, bool sending) {
  clock.reset();
  for (std::size_t i = 0; i < kHandshakeBytes; ++i) {
    if (sending) {
      put92(char(i * 7 + 3));
    } else {
      get92();
    }
  }
  return clock.timed_seconds() / double(clock.timed_bits());
}

Handshake in_process_handshake() {
  uint32_t calibrated = totaltime;
  totaltime = 0;
  auto device = std::make_unique<ports::VirtualDevice>();
  auto& calculator = device->calculator();
  WireClock& clock = attach(std::move(device));
  Handshake h;
  calculator.emplace_behaviour<vcalc::Script>().receive(kHandshakeBytes);
  h.send = seconds_per_bit(clock, true);
  std::vector<uint8_t> bytes(kHandshakeBytes, 0x5A);
  calculator.emplace_behaviour<vcalc::Script>().send(bytes);
  h.receive = seconds_per_bit(clock, false);
  totaltime = calibrated;
  return h;
}

Handshake cable_handshake(const std::string& cable) {
  uint32_t calibrated = totaltime;
  totaltime = 0;
  std::string bytes_file = cable + ".bytes";
  {
    std::ofstream out(bytes_file, std::ios::binary);
    for (std::size_t i = 0; i < kHandshakeBytes; ++i) out.put(char(i * 13 + 1));
  }
  Vcalc v = start_vcalc(cable, {"--receive", std::to_string(kHandshakeBytes), "--send-bytes", bytes_file});
  WireClock& clock = attach_cable(cable);
  Handshake h;
  h.send = seconds_per_bit(clock, true);
  h.receive = seconds_per_bit(clock, false);
  platform::attach_lpt(0, nullptr);
  stop_vcalc(v);
  unlink(bytes_file.c_str());
  totaltime = calibrated;
  return h;
}

// --- the jobs -----------------------------------------------------------------

void receive_job(const char* file) {
  answer_keys({});
  char name[64];
  char description[64] = "benchmark: 64 KB of variables";
  std::snprintf(name, sizeof name, "%s", file);
  if (getvar(name, description) != 0) std::fprintf(stderr, "receive into %s did not complete\n", file);
}

void send_job(const char* file) {
  answer_keys({});
  char name[64];
  std::snprintf(name, sizeof name, "%s", file);
  sendvar(name);
}

void capture_job(WireClock& clock) {
  answer_keys({"C", "Q"});
  clock.reset(kRequestBits, kRequestBits + kCaptureBits);
  scrdump();
}

void in_process_transfers(const Handshake& h) {
  auto device = std::make_unique<ports::VirtualDevice>();
  auto& calculator = device->calculator();
  calculator.emplace_behaviour<vcalc::Ti92>(bench::filled_memory());
  WireClock& clock = attach(std::move(device));

  clock.reset();
  receive_job("BENCH.92@");
  report_transfer("receive 64 KB, in-process", clock, h.receive);

  calculator.emplace_behaviour<vcalc::Ti92>(vcalc::Memory());
  clock.reset();
  send_job("BENCH.92@");
  report_transfer("send 64 KB, in-process", clock, h.send);
  auto* ti92 = dynamic_cast<vcalc::Ti92*>(calculator.behaviour());
  if (!ti92 || ti92->memory().variables().size() != bench::filled_memory().variables().size())
    std::fprintf(stderr, "the virtual TI-92 did not store everything sent\n");

  capture_job(clock);
  report_transfer("screen shot (3,850 bytes + drawing), in-process", clock, h.receive);
  platform::attach_lpt(0, nullptr);
}

void cable_transfers(const std::string& cable, const Handshake& h) {
  Vcalc sender = start_vcalc(cable, {"--empty", "--load", "BENCH.92@", "--send-when-listening", "--listen-ms", "20"});
  WireClock& clock = attach_cable(cable);
  clock.reset();
  receive_job("CABLE.92@");
  report_transfer("receive 64 KB, cable to calcwire-vcalc", clock, h.receive);
  capture_job(clock);
  report_transfer("screen shot, cable to calcwire-vcalc", clock, h.receive);
  platform::attach_lpt(0, nullptr);
  stop_vcalc(sender);

  Vcalc taker = start_vcalc(cable, {"--empty"});
  WireClock& clock2 = attach_cable(cable);
  clock2.reset();
  send_job("BENCH.92@");
  report_transfer("send 64 KB, cable to calcwire-vcalc", clock2, h.send);
  platform::attach_lpt(0, nullptr);
  stop_vcalc(taker);
}

// --- the silent dialogues ----------------------------------------------------

// The directory of 240 variables, fetching every variable of the 64 KB memory
// by name, then sending them all back to an empty memory without anyone at
// its keys; each against the same limit as the job the user starts. Then the
// backup of that memory and its restore, against the receive's and the
// send's limits.
void silent_dialogues(const Handshake& h, const std::string& where, const std::function<WireClock&(vcalc::Memory)>& plug) {
  WireClock& lister = plug(bench::many_variables());
  SilentDirectory directory;
  lister.reset();
  if (!silent_list(directory).ok() || directory.variables.size() != 240)
    std::fprintf(stderr, "the silent directory is not complete\n");
  report_transfer("silent directory of 240 variables, " + where, lister, (h.send + h.receive) / 2);

  WireClock& giver = plug(bench::filled_memory());
  giver.reset();
  if (!silent_get(bench::paths_of(bench::filled_memory()), "SILENT.92@", "benchmark").ok())
    std::fprintf(stderr, "the silent fetch did not complete\n");
  report_transfer("silent fetch of 64 KB by name, " + where, giver, h.receive);

  WireClock& taker = plug(vcalc::Memory());
  taker.reset();
  if (!silent_put("SILENT.92@", false).ok()) std::fprintf(stderr, "the silent send did not complete\n");
  report_transfer("silent send of 64 KB, " + where, taker, h.send);

  // The backup of the 64 KB memory, then its restore onto an empty memory,
  // whose own backup afterwards must be the very image restored.
  WireClock& backed_up = plug(bench::filled_memory());
  backed_up.reset();
  const BackupResult backup = silent_backup();
  if (!backup.ok()) std::fprintf(stderr, "the backup did not complete: %s\n", backup.end.error().message.c_str());
  report_transfer("backup of the 64 KB memory (" + std::to_string(backup.blocks) + " blocks), " + where, backed_up,
                  h.receive);

  WireClock& restored = plug(vcalc::Memory());
  restored.reset();
  const BackupResult restore = silent_restore(backup.backup);
  if (!restore.ok()) std::fprintf(stderr, "the restore did not complete: %s\n", restore.end.error().message.c_str());
  report_transfer("restore of that backup onto an empty memory, " + where, restored, h.send);
  const BackupResult again = silent_backup();
  if (!again.ok() || again.backup.image != backup.backup.image)
    std::fprintf(stderr, "the restored memory does not give back the image restored\n");
  platform::attach_lpt(0, nullptr);
  unlink("SILENT.92@");
}

void silent_in_process(const Handshake& h) {
  silent_dialogues(h, "in-process", [](vcalc::Memory memory) -> WireClock& {
    auto device = std::make_unique<ports::VirtualDevice>();
    device->calculator().emplace_behaviour<vcalc::Ti92>(std::move(memory));
    forget_abandoned_exchange();
    return attach(std::move(device));
  });
}

// calcwire-vcalc loads the memory from a group file, fetched first from the
// in-process calculator holding it.
void silent_on_cable(const std::string& cable, const Handshake& h) {
  std::unique_ptr<Vcalc> running;
  silent_dialogues(h, "cable to calcwire-vcalc", [&](vcalc::Memory memory) -> WireClock& {
    platform::attach_lpt(0, nullptr);
    if (running) stop_vcalc(*running);
    std::vector<std::string> options{"--empty"};
    if (!memory.variables().empty()) {
      auto device = std::make_unique<ports::VirtualDevice>();
      device->calculator().emplace_behaviour<vcalc::Ti92>(std::move(memory));
      attach(std::move(device));
      forget_abandoned_exchange();
      std::vector<std::string> names;
      SilentDirectory listed;
      silent_list(listed);
      for (const SilentVariable& v : listed.variables) names.push_back(v.path());
      silent_get(names, "LOAD.92@", "benchmark");
      platform::attach_lpt(0, nullptr);
      options.insert(options.end(), {"--load", "LOAD.92@"});
    }
    running = std::make_unique<Vcalc>(start_vcalc(cable, options));
    forget_abandoned_exchange();
    return attach_cable(cable);
  });
  if (running) stop_vcalc(*running);
  unlink("LOAD.92@");
}

// Each model of the family against calcwire-vcalc --model M on the cable:
// the table's transfers (bench/model_transfers.h), each against the limit of
// the job the user starts.
double limit_of(const Handshake& h, bench::Limit limit) {
  switch (limit) {
    case bench::Limit::receive: return h.receive;
    case bench::Limit::send: return h.send;
    case bench::Limit::mean: break;
  }
  return (h.send + h.receive) / 2;
}

void family_on_cable(const std::string& cable, const Handshake& h) {
  for (CalculatorModel model : bench::family_models()) {
    for (const bench::ModelTransfer& transfer : bench::model_transfers(model)) {
      std::vector<std::string> options{"--model", link_facts(model).key};
      options.insert(options.end(), transfer.calculator.begin(), transfer.calculator.end());
      Vcalc calculator = start_vcalc(cable, options);
      forget_abandoned_exchange();
      WireClock& clock = attach_cable(cable);
      clock.reset();
      const bool done = transfer.dialogue();
      platform::attach_lpt(0, nullptr);
      stop_vcalc(calculator);
      speak_to(CalculatorModel::ti92);
      const std::string what = transfer.what + ", cable to calcwire-vcalc --model " + link_facts(model).key;
      if (done) {
        report_transfer(what, clock, limit_of(h, transfer.limit));
      } else {
        figure(what, 0, "x limit", "did not complete", "MISS");
      }
    }
  }
}

// --- the cable on a loaded machine -------------------------------------------

// Both ends pinned to the same two cores, each of which also runs a busy
// loop: a 2-core machine with something else to do. Bare bytes each way at
// the calibrated pause; the time a bit takes, against the pace of a TI-92.
constexpr std::size_t kLoadedBytes = 1000;
constexpr double kLoadedBitTargetUs = 100;

std::vector<int> first_two_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cores;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
  for (int cpu = 0; cpu < CPU_SETSIZE && cores.size() < 2; ++cpu) {
    if (CPU_ISSET(cpu, &set)) cores.push_back(cpu);
  }
  return cores;
}

bool pin(const std::vector<int>& cores) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu : cores) CPU_SET(cpu, &set);
  return sched_setaffinity(0, sizeof set, &set) == 0;
}

pid_t start_hog(int core) {
  pid_t pid = fork();
  if (pid == 0) {
    pin({core});
    volatile uint64_t spin = 0;
    for (;;) spin = spin + 1;
  }
  return pid;
}

void loaded_cable(const std::string& cable) {
  const std::vector<int> cores = first_two_cores();
  cpu_set_t before;
  if (cores.size() < 2 || sched_getaffinity(0, sizeof before, &before) != 0 || !pin(cores)) {
    std::fprintf(stderr, "fewer than two cores to pin to: the loaded cable is left out\n");
    return;
  }
  std::vector<pid_t> hogs{start_hog(cores[0]), start_hog(cores[1])};
  std::string bytes_file = cable + ".bytes";
  {
    std::ofstream out(bytes_file, std::ios::binary);
    for (std::size_t i = 0; i < kLoadedBytes; ++i) out.put(char(i * 29 + 7));
  }
  // Started after the pinning: the calculator's process inherits it.
  Vcalc v = start_vcalc(cable, {"--receive", std::to_string(kLoadedBytes), "--send-bytes", bytes_file});
  WireClock& clock = attach_cable(cable);
  clock.reset();
  for (std::size_t i = 0; i < kLoadedBytes; ++i) put92(char(i * 7 + 3));
  for (std::size_t i = 0; i < kLoadedBytes; ++i) get92();
  const double bit_us = clock.timed_seconds() / double(clock.timed_bits()) * 1e6;
  platform::attach_lpt(0, nullptr);
  stop_vcalc(v);
  unlink(bytes_file.c_str());
  for (pid_t hog : hogs) {
    kill(hog, SIGKILL);
    waitpid(hog, nullptr, 0);
  }
  sched_setaffinity(0, sizeof before, &before);
  char target[96];
  std::snprintf(target, sizeof target, "<= %.0f us (cores %d and %d, a busy loop on each)", kLoadedBitTargetUs,
                cores[0], cores[1]);
  figure("a bit over the cable, both ends on 2 loaded cores", bit_us, "us", target,
         bench::verdict(bit_us <= kLoadedBitTargetUs));
}

// --- the calibrated pause -----------------------------------------------------

void calibration_runs() {
  std::vector<double> lengths;
  for (int i = 0; i < kCalibrations; ++i) {
    calibrate_delay();
    lengths.push_back(bench::pause_seconds(totaltime) * 1e6);
  }
  std::sort(lengths.begin(), lengths.end());
  double median = lengths[lengths.size() / 2];
  char text[96];
  std::snprintf(text, sizeof text, "10 us +- 10 %% (%d runs)", kCalibrations);
  figure("calibrated pause, median length", median, "us", text, bench::verdict(median >= 9.0 && median <= 11.0));
  std::snprintf(text, sizeof text, "shortest %.2f us, longest %.2f us", lengths.front(), lengths.back());
  figure("calibrated pause, spread (longest - shortest)", lengths.back() - lengths.front(), "us", text, "-");
  figure("calibrated pause, passes (last run)", double(totaltime), "passes", "", "-");
}

// --- waiting ------------------------------------------------------------------

// The receive job waiting for a calculator that does not send: the CPU of the
// whole process over the first kIdleSeconds, and over the kLongIdleSeconds
// after them, when the naps between the PC's looks have reached their
// longest. Over that second span a thread of its own does nothing but sleep
// in naps of that length: what the machine charges for the wakes alone, left
// out of the job's figure. Then SEND is pressed: the time until the PC
// answers the calculator's first bit. The variables that follow are received
// as usual. Later rounds (`long_wait` false) wait kAnswerWaitSeconds, long
// enough for the longest naps, and time only the answer.
constexpr double kAnswerWaitSeconds = 4.0;
constexpr int kAnswerRounds = 3;

struct IdleWait {
  double first_cpu = 0;  // share of a core
  double long_cpu = 0;
  double bare_naps_cpu = 0;
  double answer_seconds = -1;  // -1: no answer
};

// CPU of the process and of a thread sleeping in the longest naps, over `seconds`.
void cpu_over(double seconds, double& process, double* bare_naps) {
  std::atomic<bool> stop{false};
  double napper_cpu = 0;
  std::thread napper;
  if (bare_naps) {
    napper = std::thread([&] {
      double start = bench::thread_cpu_seconds();
      while (!stop.load()) platform::clock::sleep_ns(platform::kLongestNapNs);
      napper_cpu = bench::thread_cpu_seconds() - start;
    });
  }
  double start_cpu = bench::process_cpu_seconds();
  double start = bench::seconds_now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  double cpu = bench::process_cpu_seconds() - start_cpu;
  double elapsed = bench::seconds_now() - start;
  if (bare_naps) {
    stop.store(true);
    napper.join();
    // The napper's last nap may end after the span: a few microseconds.
    *bare_naps = napper_cpu / elapsed;
    cpu -= napper_cpu;
  }
  process = cpu / elapsed;
}

IdleWait receive_wait(bench::FirstAnswer& answer, const std::function<void()>& press_send, bool long_wait) {
  answer_keys({});
  IdleWait wait;
  std::thread presser([&] {
    if (long_wait) {
      cpu_over(kIdleSeconds, wait.first_cpu, nullptr);
      cpu_over(kLongIdleSeconds, wait.long_cpu, &wait.bare_naps_cpu);
    } else {
      std::this_thread::sleep_for(std::chrono::duration<double>(kAnswerWaitSeconds));
    }
    answer.arm();
    press_send();
    for (int ms = 0; ms < 5000 && !answer.answered(); ++ms) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (answer.answered()) {
      wait.answer_seconds = answer.seconds();
    } else {
      platform::headless::push_key(27);
    }
  });
  char name[] = "IDLE.92@";
  char description[GROUP_DESCRIPTION_LENGTH + 1] = "idle";  // the header takes the whole field
  getvar(name, description);
  presser.join();
  return wait;
}

bench::FirstAnswer& attach_answer(std::unique_ptr<platform::lpt::Device> device) {
  auto answer = std::make_unique<bench::FirstAnswer>(std::move(device));
  bench::FirstAnswer& ref = *answer;
  platform::attach_lpt(0, std::move(answer));
  lpt_out = platform::kLptBases[0];
  return ref;
}

// The waits of one link: one long, then shorter ones for more answers.
void wait_figures(bench::FirstAnswer& answer, const std::function<void()>& press_send, const std::string& where) {
  IdleWait wait = receive_wait(answer, press_send, true);
  double slowest = wait.answer_seconds;
  for (int round = 1; round < kAnswerRounds && slowest >= 0; ++round) {
    double seconds = receive_wait(answer, press_send, false).answer_seconds;
    slowest = seconds < 0 ? -1 : std::max(slowest, seconds);
  }
  char what[96];
  char target[128];
  std::snprintf(what, sizeof what, "CPU, receive job waiting %.0f s, %s", kIdleSeconds, where.c_str());
  figure(what, wait.first_cpu * 100, "% core", "<= 2 %", bench::verdict(wait.first_cpu <= 0.02));
  std::snprintf(what, sizeof what, "CPU, receive job waiting %.0f to %.0f s, %s", kIdleSeconds,
                kIdleSeconds + kLongIdleSeconds, where.c_str());
  // Where the machine charges more for the wakes alone than the target
  // allows (a virtual machine may), the job may cost half as much again as
  // they do: its own looks at the port and the keyboard.
  const double allowed = std::max(0.005, 1.5 * wait.bare_naps_cpu);
  std::snprintf(target, sizeof target, "<= 0.5 %%, or 1.5 x bare naps (bare %.0f ms naps: %.2f %%)",
                platform::kLongestNapNs * 1e-6, wait.bare_naps_cpu * 100);
  figure(what, wait.long_cpu * 100, "% core", target, bench::verdict(wait.long_cpu <= allowed));
  std::snprintf(what, sizeof what, "first bit answered after a long wait, %s", where.c_str());
  std::snprintf(target, sizeof target, "<= 10 ms (calculator's pull to the PC's; slowest of %d, after %.0f s, then %.0f s)",
                kAnswerRounds, kIdleSeconds + kLongIdleSeconds, kAnswerWaitSeconds);
  figure(what, slowest * 1e3, "ms", target, bench::verdict(slowest >= 0 && slowest <= 0.010));
}

void idle_figures(const std::string& cable) {
  auto device = std::make_unique<ports::VirtualDevice>();
  std::atomic<bool> send_pressed{false};
  device->calculator().emplace_behaviour<vcalc::Ti92>().send_on_request(&send_pressed);
  bench::FirstAnswer& in_process = attach_answer(std::move(device));
  wait_figures(in_process, [&] { send_pressed.store(true); }, "in-process");

  Vcalc waiting = start_vcalc(cable, {});  // sends when its SEND key is pressed: SIGUSR1
  std::string error;
  auto cable_device = ports::CableDevice::open(cable, error);
  if (!cable_device) {
    std::fprintf(stderr, "cable: %s\n", error.c_str());
    std::exit(1);
  }
  bench::FirstAnswer& over_cable = attach_answer(std::move(cable_device));
  // calcwire-vcalc waits for the PC to have been quiet a while before it
  // sends, so the answer is timed from the calculator's first pull, which
  // this thread watches for on the cable file at full speed.
  auto watched = ticables_support::CableFile::open(cable, error);
  if (!watched) {
    std::fprintf(stderr, "cable: %s\n", error.c_str());
    std::exit(1);
  }
  auto press_and_watch = [&] {
    const uint8_t before = watched->load(ticables_support::CableFile::kCalcChanges);
    kill(waiting.pid, SIGUSR1);
    const int64_t limit = platform::clock::now_ns() + 5'000'000'000;
    while (watched->load(ticables_support::CableFile::kCalcChanges) == before && platform::clock::now_ns() < limit) {
    }
    over_cable.calculator_pulled_at(platform::clock::now_ns());
  };
  wait_figures(over_cable, press_and_watch, "cable");
  platform::attach_lpt(0, nullptr);
  stop_vcalc(waiting);

  // The main menu waiting for a key: ESC after a while, then "Yes".
  std::atomic<int> waits{0};
  double menu_cpu = 0;
  std::thread presser;
  platform::headless::set_key_wait_hook([&] {
    if (waits++ == 0) {
      presser = std::thread([&] {
        double start_cpu = bench::process_cpu_seconds();
        double start = bench::seconds_now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kMenuIdleSeconds));
        menu_cpu = (bench::process_cpu_seconds() - start_cpu) / (bench::seconds_now() - start);
        platform::headless::push_key(27);
      });
    } else {
      platform::headless::push_keys("\r");
    }
  });
  main_menu(MenuJobs{SendGroupFile, GetGroupFile, scrdump, configure});
  presser.join();
  figure("CPU, main menu waiting for a key", menu_cpu * 100, "% core", "0 % (< 0.1)", bench::verdict(menu_cpu < 0.001));
}

}  // namespace

int main(int argc, char** argv) {
  // --no-idle leaves the waits out; --only-idle, --loaded-cable,
  // --only-silent (the handshakes and the silent dialogues) and --only-family
  // (the cable's handshake and the family's transfers on it) run nothing else.
  bool quick = argc > 1 && std::string(argv[1]) == "--no-idle";
  bool only_silent = argc > 1 && std::string(argv[1]) == "--only-silent";
  bool only_family = argc > 1 && std::string(argv[1]) == "--only-family";
  bool only_idle = argc > 1 && std::string(argv[1]) == "--only-idle";
  bool loaded_only = argc > 1 && std::string(argv[1]) == "--loaded-cable";
  platform::boot();
  platform::headless::set_key_wait_limit(std::chrono::milliseconds(120'000));
  std::string directory = bench::enter_temp_directory("calcwire-bench");
  std::string cable = directory + "/cable";

  calibration_runs();
  if (loaded_only) {
    loaded_cable(cable);
    return 0;
  }
  if (only_family) {
    family_on_cable(cable, cable_handshake(cable));
    return 0;
  }
  if (!only_idle) {
    Handshake in_process = in_process_handshake();
    figure("handshake a bit, in-process (totaltime 0)", (in_process.send + in_process.receive) / 2 * 1e6, "us",
           "", "-");
    if (!only_silent) in_process_transfers(in_process);
    silent_in_process(in_process);

    Handshake over_cable = cable_handshake(cable);
    figure("handshake a bit, cable (totaltime 0)", (over_cable.send + over_cable.receive) / 2 * 1e6, "us", "", "-");
    if (!only_silent) cable_transfers(cable, over_cable);
    silent_on_cable(cable, over_cable);
    family_on_cable(cable, over_cable);
    if (!only_silent) loaded_cable(cable);
  }
  if (!quick && !only_silent) idle_figures(cable);
  figure("peak memory (RSS), this benchmark", double(bench::peak_rss_kib()) / 1024, "MiB", "", "-");
  platform::headless::set_key_wait_hook(nullptr);
  std::string clean = "rm -rf '" + directory + "'";
  if (std::system(clean.c_str()) != 0) return 1;
  return 0;
}
