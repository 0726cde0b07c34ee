// The virtual link (vti:1, against calcwire-vcalc --vti 2) beside the
// two-wire virtual cable: the same job over each, one right after the other,
// in thousands of bytes a second (every byte on the link, both ways); and
// what a receive waiting on the virtual link costs.
// The link is System V shared memory with fixed keys and libticables2 keeps
// one state for it per process, so run_bench.py runs every job in a process
// and an IPC namespace of its own (`unshare -i calcwire-bench-vti JOB`).
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/read_file.h"
#include "bench/bench_support.h"
#include "bench/byte_clock.h"
#include "bench/floor_job.h"
#include "bench/vcalc_process.h"
#include "bench/wire_clock.h"
#include "app/getvar.h"
#include "app/sendvar.h"
#include "files/groupfile.h"
#include "link/backup.h"
#include "link/calibrate.h"
#include "link/report.h"
#include "link/screen_fetch.h"
#include "link/wire.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "platform/headless.h"
#include "platform/lpt/device.h"
#include "ports/cable_device.h"
#include "ports/open_device.h"
#include "ports/virtual_device.h"
#include "vcalc/samples.h"
#include "vcalc/ti92.h"

namespace {

using bench::attach;
using bench::attach_vti;
using bench::fail;
using bench::figure;
using bench::FloorJob;
using bench::kListenMs;
using bench::kStartLimitSeconds;

struct Job {
  const char* name;  // on the command line
  const char* what;  // in the figure
  bool sending;      // the PC sends (else it receives)
  bool samples;      // the sample variables (else 64 KB of programs)
};

constexpr Job kJobs[] = {
    {"receive-64k", "receive 64 KB", false, false},
    {"send-64k", "send 64 KB", true, false},
    {"receive-samples", "receive the samples", false, true},
    {"send-samples", "send the samples", true, true},
};

std::vector<uint8_t> read_all(const std::string& name) {
  auto read = base::read_file(name);
  return read ? std::move(read).value() : std::vector<uint8_t>{};
}

// Every wait for a key is answered with Enter: the user goes straight on.
void answer_every_key() {
  platform::headless::set_key_wait_hook([] { platform::headless::push_keys("\r"); });
}

int receive_into(const std::string& file) {
  std::string name = file;
  // The group file's header takes the whole description field.
  std::string description = "benchmark";
  description.resize(GROUP_DESCRIPTION_LENGTH, ' ');
  return getvar(name.data(), description.data());
}

int send_from(const std::string& file) {
  std::string name = file;
  return sendvar(name.data());
}

// The job's group file, received from the in-process calculator holding the
// memory (with no pause: it only has to be there).
void make_group_file(const Job& job, const std::string& file) {
  const uint32_t calibrated = totaltime;
  totaltime = 0;
  auto device = std::make_unique<ports::VirtualDevice>();
  device->calculator().emplace_behaviour<vcalc::Ti92>(job.samples ? vcalc::sample_memory()
                                                                   : bench::filled_memory());
  attach(std::move(device));
  forget_abandoned_exchange();
  answer_every_key();
  if (receive_into(file) != 0) fail("the group file for " + std::string(job.name) + " was not received");
  platform::attach_lpt(0, nullptr);
  totaltime = calibrated;
}

// calcwire-vcalc for the job, on `where` ("cable:PATH" or "--vti 2"): one
// that sends the file's variables as soon as the PC listens, or an empty one
// that takes what comes.
std::vector<std::string> vcalc_args(const Job& job, const std::string& file, std::vector<std::string> where) {
  where.insert(where.end(), {"--empty", "--listen-ms", kListenMs});
  if (!job.sending) where.insert(where.end(), {"--load", file, "--send-when-listening"});
  return where;
}

// Runs the job on the port; false when it did not complete, or received
// other bytes than the file holds.
bool run_job(const Job& job, const std::string& file) {
  answer_every_key();
  forget_abandoned_exchange();
  if (job.sending) return send_from(file) == 0;
  const std::string received = "RECEIVED.92@";
  const bool done = receive_into(received) == 0 && read_all(received) == read_all(file);
  unlink(received.c_str());
  return done;
}

struct Measured {
  double bytes_per_second = 0;
  uint64_t bytes = 0;
  double pause_seconds = 0;  // two wires: the pause as timed during the job
};

Measured over_two_wires(const Job& job, const std::string& file) {
  const std::string cable = "cable";
  unlink(cable.c_str());
  const pid_t vcalc = bench::spawn_vcalc(CALCWIRE_VCALC_PATH, vcalc_args(job, file, {"cable:" + cable}));
  if (!bench::await_send_key(vcalc, kStartLimitSeconds)) fail("calcwire-vcalc on the cable did not start");
  std::string error;
  auto device = ports::CableDevice::open(cable, error);
  if (!device) fail("cable: " + error);
  auto clock = std::make_unique<bench::WireClock>(std::move(device));
  bench::WireClock& timed = *clock;
  attach(std::move(clock));
  timed.reset();
  const bool done = run_job(job, file);
  platform::attach_lpt(0, nullptr);
  bench::stop_vcalc(vcalc);
  unlink(cable.c_str());
  if (!done) fail(std::string(job.what) + " over the cable did not complete");
  const double bytes = double(timed.timed_bits()) / 8;
  return {timed.timed_seconds() > 0 ? bytes / timed.timed_seconds() : 0, uint64_t(bytes + 0.5), timed.pause_seconds()};
}

Measured over_vti(const Job& job, const std::string& file) {
  const pid_t vcalc = bench::spawn_vcalc(CALCWIRE_VCALC_PATH, vcalc_args(job, file, {"--vti", "2"}));
  if (!bench::await_send_key(vcalc, kStartLimitSeconds)) fail("calcwire-vcalc --vti 2 did not start");
  bench::ByteClock& clock = attach_vti();
  clock.reset();
  const bool done = run_job(job, file);
  const Measured measured{clock.bytes_per_second(), clock.bytes(), 0};
  bench::stop_vcalc(vcalc);
  platform::attach_lpt(0, nullptr);
  if (!done) fail(std::string(job.what) + " over the virtual link did not complete");
  return measured;
}

void throughput(const Job& job) {
  calibrate_delay();
  const std::string file = job.samples ? "SAMPLES.92@" : "BENCH.92@";
  make_group_file(job, file);
  const Measured wire = over_two_wires(job, file);
  const Measured vti = over_vti(job, file);
  // Both moved the same packets: the same bytes each way.
  if (wire.bytes != vti.bytes)
    std::fprintf(stderr, "%s: %llu bytes over the cable, %llu over the virtual link\n", job.what,
                 (unsigned long long)wire.bytes, (unsigned long long)vti.bytes);
  char what[128];
  char target[160];
  std::snprintf(what, sizeof what, "%s, vti:1 to calcwire-vcalc --vti 2", job.what);
  const double ratio = wire.bytes_per_second > 0 ? vti.bytes_per_second / wire.bytes_per_second : 0;
  std::snprintf(target, sizeof target,
                ">= the two-wire cable's (cable: %.1f KB/s at a %.1f us pause, so %.1f x; %llu bytes each)",
                wire.bytes_per_second / 1000, wire.pause_seconds * 1e6, ratio, (unsigned long long)vti.bytes);
  figure(what, vti.bytes_per_second / 1000, "KB/s", target, bench::verdict(ratio >= 1.0));
}

// --- against the library's floor --------------------------------------------

// A screen copy, a backup and a restore beside the library's floor
// (bench/floor_job.h).
void screen_copy() {
  bench::against_the_floor({"screen copy", {}, [] {
                       std::vector<uint8_t> display(kDisplayBytes);
                       const ScreenFetch fetched = fetch_screen(
                           std::span<uint8_t, kDisplayBytes>(display.data(), kDisplayBytes), report::nobody());
                       return fetched.end.ok() && fetched.damage.empty();
                     }});
}

// The backup of the 64 KB memory calcwire-vcalc loads, then its restore onto
// an empty calcwire-vcalc; each restore's memory must give the image back.
void backup_and_restore() {
  make_group_file(kJobs[0], "BENCH.92@");
  BackupResult backup;
  bench::against_the_floor({"backup of the 64 KB memory", {"--empty", "--load", "BENCH.92@"}, [&] {
                       backup = silent_backup();
                       return backup.ok();
                     }});
  const FloorJob restore{"restore of that backup", {"--empty"}, [&] { return silent_restore(backup.backup).ok(); }};
  // Once, untimed: the restored memory's own backup is the image restored.
  bench::ours_over_vti({restore.what, restore.calculator, [&] {
                   const BackupResult again = restore.dialogue() ? silent_backup() : BackupResult{};
                   return again.ok() && again.backup.image == backup.backup.image;
                 }},
                "");
  bench::against_the_floor(restore);
}

// --- waiting ------------------------------------------------------------------

// The receive job waiting on the virtual link for calcwire-vcalc --vti 2,
// whose SEND (SIGUSR1) is not pressed: the CPU of this process and of the
// calculator's over the first kIdleSeconds and the kIdleSeconds after them.
// Then SEND: the time until the PC has the calculator's first byte, which
// includes the calculator's own look at its key. Later rounds wait
// kAnswerWaitSeconds and time only the answer.
constexpr double kIdleSeconds = 10.0;
constexpr double kAnswerWaitSeconds = 4.0;
constexpr int kAnswerRounds = 3;

struct Span {
  double pc = 0;  // share of a core
  double calc = 0;
  double cable_calc = 0;
};

// Beside the calculator on the virtual link, one on a two-wire cable file
// that no PC uses: what an idle calculator costs there, for comparison.
struct Calculators {
  pid_t vti = -1;
  pid_t cable = -1;
};

Span cpu_over(double seconds, const Calculators& calcs) {
  const double pc_start = bench::process_cpu_seconds();
  const double calc_start = bench::process_cpu_seconds_of(calcs.vti);
  const double cable_start = bench::process_cpu_seconds_of(calcs.cable);
  const double start = bench::seconds_now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double elapsed = bench::seconds_now() - start;
  return {(bench::process_cpu_seconds() - pc_start) / elapsed,
          (bench::process_cpu_seconds_of(calcs.vti) - calc_start) / elapsed,
          (bench::process_cpu_seconds_of(calcs.cable) - cable_start) / elapsed};
}

struct Wait {
  Span first, later;
  double answer_seconds = -1;  // -1: no answer
};

Wait receive_wait(bench::ByteClock& clock, const Calculators& calcs, bool long_wait) {
  Wait wait;
  clock.reset();
  answer_every_key();
  std::thread presser([&] {
    if (long_wait) {
      wait.first = cpu_over(kIdleSeconds, calcs);
      wait.later = cpu_over(kIdleSeconds, calcs);
    } else {
      std::this_thread::sleep_for(std::chrono::duration<double>(kAnswerWaitSeconds));
    }
    const int64_t pressed = platform::clock::now_ns();
    kill(calcs.vti, SIGUSR1);
    const int64_t limit = pressed + 5'000'000'000;
    while (clock.first_ns() == 0 && platform::clock::now_ns() < limit)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (clock.first_ns() != 0) {
      wait.answer_seconds = double(clock.first_ns() - pressed) * 1e-9;
    } else {
      platform::headless::push_key(27);
    }
  });
  const int code = receive_into("IDLE.92@");
  presser.join();
  if (code != 0) wait.answer_seconds = -1;
  unlink("IDLE.92@");
  return wait;
}

void waiting() {
  Calculators calcs;
  calcs.cable = bench::spawn_vcalc(CALCWIRE_VCALC_PATH, {"cable:idle-cable", "--listen-ms", kListenMs});
  calcs.vti = bench::spawn_vcalc(CALCWIRE_VCALC_PATH, {"--vti", "2", "--listen-ms", kListenMs});
  if (!bench::await_send_key(calcs.cable, kStartLimitSeconds)) fail("calcwire-vcalc on the cable did not start");
  if (!bench::await_send_key(calcs.vti, kStartLimitSeconds)) fail("calcwire-vcalc --vti 2 did not start");
  bench::ByteClock& clock = attach_vti();
  const Wait wait = receive_wait(clock, calcs, true);
  double slowest = wait.answer_seconds;
  for (int round = 1; round < kAnswerRounds && slowest >= 0; ++round) {
    const double seconds = receive_wait(clock, calcs, false).answer_seconds;
    slowest = seconds < 0 ? -1 : std::max(slowest, seconds);
  }
  bench::stop_vcalc(calcs.vti);
  bench::stop_vcalc(calcs.cable);
  platform::attach_lpt(0, nullptr);

  char what[96];
  char target[128];
  std::snprintf(what, sizeof what, "CPU, receive job waiting %.0f s, vti:1", kIdleSeconds);
  figure(what, wait.first.pc * 100, "% core", "<= 2 %", bench::verdict(wait.first.pc <= 0.02));
  std::snprintf(what, sizeof what, "CPU, receive job waiting %.0f to %.0f s, vti:1", kIdleSeconds, 2 * kIdleSeconds);
  figure(what, wait.later.pc * 100, "% core", "<= 2 %", bench::verdict(wait.later.pc <= 0.02));
  // The calculator naps as it does on a cable (1 ms at the longest); the
  // figure is for information, beside that of the same calculator on a cable.
  const double calc = (wait.first.calc + wait.later.calc) / 2;
  const double cable_calc = (wait.first.cable_calc + wait.later.cable_calc) / 2;
  std::snprintf(what, sizeof what, "CPU, calcwire-vcalc --vti 2 waiting for SEND, %.0f s", 2 * kIdleSeconds);
  std::snprintf(target, sizeof target, "(on a two-wire cable file beside it: %.2f %%)", cable_calc * 100);
  figure(what, calc * 100, "% core", target, "-");
  std::snprintf(what, sizeof what, "first byte after SEND after a long wait, vti:1");
  std::snprintf(target, sizeof target, "<= 10 ms (SIGUSR1 to the PC's first byte; slowest of %d, after %.0f s, then %.0f s)",
                kAnswerRounds, 2 * kIdleSeconds, kAnswerWaitSeconds);
  figure(what, slowest * 1e3, "ms", target, bench::verdict(slowest >= 0 && slowest <= 0.010));
}

}  // namespace

int main(int argc, char** argv) {
  // JOB: one of --jobs' names, "wait", "screen" or "backup".
  if (argc == 2 && std::strcmp(argv[1], "--jobs") == 0) {
    for (const Job& job : kJobs) std::printf("%s\n", job.name);
    return 0;
  }
  const Job* chosen = nullptr;
  for (const Job& job : kJobs) {
    if (argc == 2 && std::strcmp(argv[1], job.name) == 0) chosen = &job;
  }
  const bool wait = argc == 2 && std::strcmp(argv[1], "wait") == 0;
  const bool screen = argc == 2 && std::strcmp(argv[1], "screen") == 0;
  const bool backup = argc == 2 && std::strcmp(argv[1], "backup") == 0;
  if (!chosen && !wait && !screen && !backup) {
    std::fprintf(stderr, "usage: unshare -i %s --jobs | JOB | wait | screen | backup\n", argv[0]);
    return 2;
  }
  platform::boot();
  platform::headless::set_key_wait_limit(std::chrono::milliseconds(120'000));
  const std::string directory = bench::enter_temp_directory("calcwire-bench-vti");
  if (chosen) {
    throughput(*chosen);
  } else if (screen) {
    screen_copy();
  } else if (backup) {
    backup_and_restore();
  } else {
    waiting();
  }
  platform::headless::set_key_wait_hook(nullptr);
  const std::string clean = "rm -rf '" + directory + "'";
  return std::system(clean.c_str()) == 0 ? 0 : 1;
}
