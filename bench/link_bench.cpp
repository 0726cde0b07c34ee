// How fast bytes cross the link, against the limit the pause and the
// handshake set, and what waiting costs. Run on demand: `make bench`.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/calibrate.h"
#include "link/wire.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "platform/headless.h"
#include "platform/lpt/cable_device.h"
#include "platform/lpt/virtual_device.h"
#include "vcalc/cable_line_end.h"
#include "vcalc/cable_runner.h"
#include "vcalc/script.h"

namespace {

constexpr double kIdleSeconds = 10.0;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double thread_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double pause_seconds(uint32_t passes) {
  constexpr int kRuns = 200000;
  auto start = Clock::now();
  for (int i = 0; i < kRuns; ++i) pause_passes(passes);
  return seconds_since(start) / kRuns;
}

// Bytes a second from the PC to the calculator (sending) or back.
double throughput(bool sending, std::size_t bytes) {
  auto start = Clock::now();
  if (sending) {
    for (std::size_t i = 0; i < bytes; ++i) put92(char(i));
  } else {
    for (std::size_t i = 0; i < bytes; ++i) get92();
  }
  return double(bytes) / seconds_since(start);
}

platform::lpt::VirtualDevice& use_virtual_calculator() {
  auto device = std::make_unique<platform::lpt::VirtualDevice>();
  auto& ref = *device;
  platform::attach_lpt(0, std::move(device));
  lpt_out = peek(0x40, 8);
  return ref;
}

std::vector<uint8_t> pattern(std::size_t n) {
  std::vector<uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 7 + 3);
  return bytes;
}

// A second process plays the calculator on the cable: it takes `receive`
// bytes, then sends `send` bytes.
pid_t start_cable_calculator(const std::string& path, std::size_t receive, std::size_t send) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  std::string error;
  auto file = vcalc::CableFile::open(path, error);
  if (!file) _exit(1);
  vcalc::CableLineEnd end(*file);
  vcalc::Calculator calculator(end);
  auto& script = calculator.emplace_behaviour<vcalc::Script>();
  script.receive(receive).send(pattern(send));
  std::atomic<bool> stop{false};
  vcalc::run_on_cable(end, calculator, stop, vcalc::RunUntil::kStoppedOrFinished);
  _exit(0);
}

void row(const char* what, double value, const char* unit, const std::string& beside) {
  std::printf("  %-44s %12.1f %-6s %s\n", what, value, unit, beside.c_str());
}

std::string ratio_text(double value, double limit) {
  char text[64];
  std::snprintf(text, sizeof text, "limit %.1f, ratio %.2f", limit, value / limit);
  return text;
}

}  // namespace

int main() {
  totaltime = 0;
  calibrate_delay();
  uint32_t calibrated = totaltime;
  double pause = pause_seconds(calibrated);

  std::printf("Calcwire link benchmark\n");
  row("calibrated pause (totaltime passes)", double(calibrated), "passes", "");
  row("measured length of the pause", pause * 1e6, "us", "target 10 us");

  // In-process: the handshake alone (no pause), then with the pause.
  constexpr std::size_t kBytes = 20000;
  auto& device = use_virtual_calculator();
  totaltime = 0;
  device.calculator().emplace_behaviour<vcalc::Script>().receive(kBytes);
  double handshake_rate = throughput(true, kBytes);
  double handshake = 1.0 / (handshake_rate * 8);  // seconds a bit without pause
  double limit = 1.0 / (8 * (pause + handshake));
  totaltime = calibrated;
  device.calculator().emplace_behaviour<vcalc::Script>().receive(kBytes);
  double send_rate = throughput(true, kBytes);
  device.calculator().emplace_behaviour<vcalc::Script>().send(pattern(kBytes));
  double receive_rate = throughput(false, kBytes);
  row("handshake per bit, in-process", handshake * 1e6, "us", "");
  row("PC -> virtual TI-92, in-process", send_rate, "B/s", ratio_text(send_rate, limit));
  row("virtual TI-92 -> PC, in-process", receive_rate, "B/s", ratio_text(receive_rate, limit));

  // Over a virtual cable with the calculator in a second process.
  std::string path = "/tmp/calcwire-bench-cable-" + std::to_string(getpid());
  unlink(path.c_str());
  std::string error;
  auto cable = platform::lpt::CableDevice::open(path, error);
  if (!cable) {
    std::fprintf(stderr, "cable: %s\n", error.c_str());
    return 1;
  }
  platform::attach_lpt(0, std::move(cable));
  pid_t child = start_cable_calculator(path, kBytes, kBytes);
  double cable_send = throughput(true, kBytes);
  double cable_receive = throughput(false, kBytes);
  int status = 0;
  waitpid(child, &status, 0);
  unlink(path.c_str());
  row("PC -> calculator, cable, second process", cable_send, "B/s", ratio_text(cable_send, limit));
  row("calculator -> PC, cable, second process", cable_receive, "B/s", ratio_text(cable_receive, limit));

  // Waiting for a calculator that does not send, as the receive job does.
  auto& idle = use_virtual_calculator();
  idle.calculator().set_behaviour(nullptr);
  std::thread presser([] {
    std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSeconds));
    platform::headless::push_key(27);
  });
  double cpu_before = thread_cpu_seconds();
  auto wait_start = Clock::now();
  abortcode = 0;
  get92();
  double waited = seconds_since(wait_start);
  double cpu = thread_cpu_seconds() - cpu_before;
  presser.join();
  row("CPU while waiting idle for the calculator", 100.0 * cpu / waited, "%", "of one core, target under 5 %");
  return 0;
}
