// One receive of 64 KB from the in-process virtual TI-92, for comparing the
// program with its terminal attached against the headless console: the same
// binary code, linked once with each display. Writes its figures to the file
// named by its argument:
//   seconds bits pause_seconds screen_writes display_seconds code
// Each build times its display (bench/display_timer.h) while the bits move, and
// the terminal build also counts the screen's writes to standard output (its
// flushes); `make bench` runs it in a tmux pane and
// presses the key after "Done".
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "bench/display_timer.h"
#include "bench/wire_clock.h"
#include "app/getvar.h"
#include "files/groupfile.h"
#include "link/calibrate.h"
#include "link/wire.h"
#include "platform/control.h"
#include "ports/virtual_device.h"
#include "vcalc/ti92.h"

#ifdef CALCWIRE_BENCH_HEADLESS
#include "platform/headless.h"
#endif

// Writes to the terminal, counted by the linker's wrapping of write().
std::atomic<uint64_t> screen_writes{0};
extern "C" ssize_t __real_write(int fd, const void* data, size_t size);
extern "C" ssize_t __wrap_write(int fd, const void* data, size_t size) {
  if (fd == STDOUT_FILENO) screen_writes.fetch_add(1, std::memory_order_relaxed);
  return __real_write(fd, data, size);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s RESULT_FILE\n", argv[0]);
    return 2;
  }
  std::string result = argv[1];
  platform::boot();
#ifdef CALCWIRE_BENCH_HEADLESS
  platform::headless::set_key_wait_hook([] { platform::headless::push_keys("\r"); });
#endif
  bench::enter_temp_directory("calcwire-bench-receive");
  calibrate_delay();

  auto device = std::make_unique<ports::VirtualDevice>();
  device->calculator().emplace_behaviour<vcalc::Ti92>(bench::filled_memory());
  auto clock = std::make_unique<bench::WireClock>(std::move(device), [] {
    return bench::WireClock::Counters{screen_writes.load(std::memory_order_relaxed), bench::display_nanoseconds()};
  });
  bench::WireClock& wire = *clock;
  platform::attach_lpt(0, std::move(clock));
  lpt_out = platform::kLptBases[0];

  char name[] = "BENCH.92@";
  char description[GROUP_DESCRIPTION_LENGTH + 1] = "benchmark";  // the header takes the whole field
  int code = getvar(name, description);
  unlink(name);
  std::FILE* out = std::fopen(result.c_str(), "w");
  if (!out) return 1;
  std::fprintf(out, "%.9f %llu %.9f %llu %.9f %d\n", wire.timed_seconds(),
               static_cast<unsigned long long>(wire.timed_bits()), wire.pause_seconds(),
               static_cast<unsigned long long>(wire.sampled(0)), double(wire.sampled(1)) * 1e-9, code);
  std::fclose(out);
  char here[4096];
  if (getcwd(here, sizeof here) && chdir("/") == 0) rmdir(here);
  return code;
}
