// A calculator that never stops sending: at end 2 of libticables2's virtual
// link it answers with acknowledgements, one after another without end, and
// takes and drops whatever the PC sends. Once the PC has taken more than any
// buffer of the link holds, it says "the PC reads the flood" on standard
// error. SIGTERM ends it. Its packets carry a TI-92's machine ID, or the
// one given in hex (98 a TI-89's).
//
//     flooding_calculator [MACHINE]
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "vcalc/vti_pipe.h"

namespace {

std::atomic<bool> stop{false};

void on_termination(int) { stop.store(true); }

// More than the link can hold unread: given, the PC has read most of it.
constexpr uint64_t kBeyondAnyBuffer = 64 * 1024;
// What the PC sends is taken between runs of this many bytes given, so that
// the bytes come faster than the PC takes them and the link never runs dry.
constexpr uint64_t kGivenBetweenTakes = 64;

}  // namespace

int main(int argc, char** argv) {
  struct sigaction action {};
  action.sa_handler = on_termination;
  sigaction(SIGTERM, &action, nullptr);
  std::string error;
  auto pipe = vcalc::VtiPipe::open(2, error);
  if (!pipe) {
    std::fprintf(stderr, "flooding_calculator: %s\n", error.c_str());
    return 2;
  }
  std::fprintf(stderr, "flooding_calculator: ready\n");
  const uint8_t machine = argc > 1 ? static_cast<uint8_t>(std::stoul(argv[1], nullptr, 16)) : 0x89;
  const uint8_t ack[4] = {machine, 0x56, 0x00, 0x00};
  uint64_t given = 0;
  while (!stop.load()) {
    uint8_t dropped = 0;
    if (given % kGivenBetweenTakes == 0) {
      while (pipe->take(dropped)) {
      }
    }
    if (pipe->give(ack[given % sizeof ack])) {
      if (++given == kBeyondAnyBuffer) std::fprintf(stderr, "flooding_calculator: the PC reads the flood\n");
    } else {
      while (pipe->take(dropped)) {
      }
      ::usleep(200);  // nobody takes it yet
    }
  }
  return 0;
}
