// Each model of the family against calcwire-vcalc --model M: its transfers on
// the virtual link beside the library's floor (bench/model_transfers.h,
// bench/floor_job.h), and the probe that tells the model, on the virtual link
// and on a two-wire cable file: the time from the ready check's first byte to
// the answer's last, with --model auto and with the model named. run_bench.py
// runs each job in an IPC namespace of its own (unshare -i).
//
//   calcwire-bench-models --models   every model, one a line
//   calcwire-bench-models --family   the family's models
//   calcwire-bench-models --probe-ticks  the probe's wait, in ticks
//   calcwire-bench-models vti MODEL  MODEL's transfers on vti:1
//   calcwire-bench-models probe      every model's probe, both links
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/byte_clock.h"
#include "bench/floor_job.h"
#include "bench/model_transfers.h"
#include "bench/vcalc_process.h"
#include "bench/wire_clock.h"
#include "link/calibrate.h"
#include "link/model.h"
#include "link/ready_check.h"
#include "link/wire.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/headless.h"
#include "ports/cable_device.h"

namespace {

using bench::fail;
using bench::figure;

// --- the transfers on the virtual link -----------------------------------------

void transfers_on_vti(CalculatorModel model) {
  for (bench::ModelTransfer& transfer : bench::model_transfers(model)) {
    std::vector<std::string> calculator{"--model", link_facts(model).key};
    calculator.insert(calculator.end(), transfer.calculator.begin(), transfer.calculator.end());
    bench::against_the_floor({transfer.what, calculator, transfer.dialogue});
  }
}

// --- the probe -------------------------------------------------------------------

// A ready check and its answer take under a millisecond; the unanswered one
// a TI-92 meets costs the probe's wait, 4 to 5 ticks of 1/18.2 s.
constexpr int kFamilyRounds = 15;
constexpr int kTi92Rounds = 5;
constexpr double kTickSeconds = 1 / 18.2;
constexpr double kOneExchangeSeconds = 0.010;
// The unanswered check's wait beyond the TI-92's own ready check, with room
// for the looks at the port between ticks.
constexpr double kWaitSlackSeconds = 0.010;

struct Probe {
  double seconds = 0;  // from the call to the answer, median
  uint64_t moved = 0;  // what crossed the link in the last round: bytes, or the PC's line pulls
};

// The link the probe runs on: its device behind LPT1 and what it counted.
struct ProbeLink {
  const char* name;                                    // in the figures
  const char* moved_unit;                              // what `moved` counts
  uint64_t head;                                       // `moved` for one packet head of 4 bytes
  std::vector<std::string> where;                      // calcwire-vcalc's link options
  std::function<void()> attach;                        // puts the PC's end behind LPT1, counting
  std::function<void()> reset;                         // forgets what was counted
  std::function<uint64_t()> counted;                   // `moved` since the reset
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// find_model() (auto) and the model's own ready check (the model named),
// alternated, each timed from the call to its return.
std::pair<Probe, Probe> probe_rounds(CalculatorModel model, ProbeLink& link) {
  const int rounds = model == CalculatorModel::ti92 ? kTi92Rounds : kFamilyRounds;
  std::vector<double> autos, named;
  Probe found, checked;
  for (int round = 0; round < rounds; ++round) {
    for (bool automatic : {true, false}) {
      forget_abandoned_exchange();
      link.reset();
      const int64_t start = platform::clock::now_ns();
      const base::Result<CalculatorModel> answer = automatic ? find_model() : check_model(model);
      const double seconds = double(platform::clock::now_ns() - start) * 1e-9;
      if (!answer) fail(std::string("the probe of a ") + link_facts(model).shown + ": " + answer.error().message);
      (automatic ? autos : named).push_back(seconds);
      (automatic ? found : checked).moved = link.counted();
    }
  }
  found.seconds = median(autos);
  checked.seconds = median(named);
  return {found, checked};
}

void probe_model(CalculatorModel model, ProbeLink& link) {
  const ModelLinkFacts& facts = link_facts(model);
  std::vector<std::string> args{"--model", facts.key, "--listen-ms", bench::kListenMs};
  args.insert(args.end(), link.where.begin(), link.where.end());
  const pid_t vcalc = bench::spawn_vcalc(CALCWIRE_VCALC_PATH, args);
  if (!bench::await_send_key(vcalc, bench::kStartLimitSeconds)) fail("calcwire-vcalc did not start");
  link.attach();
  const auto [found, checked] = probe_rounds(model, link);
  platform::attach_lpt(0, nullptr);
  bench::stop_vcalc(vcalc);
  speak_to(CalculatorModel::ti92);

  const int rounds = model == CalculatorModel::ti92 ? kTi92Rounds : kFamilyRounds;
  char what[160];
  char target[320];
  std::snprintf(what, sizeof what, "probe of a %s, --model auto, %s: ready check to answer", facts.shown, link.name);
  if (model == CalculatorModel::ti92) {
    // The family's check goes unanswered, then the TI-92's is answered:
    // three heads.
    const double wait = found.seconds - checked.seconds;
    const double shortest = (kFamilyProbeTicks - 1) * kTickSeconds;
    const double longest = kFamilyProbeTicks * kTickSeconds + kWaitSlackSeconds;
    std::snprintf(target, sizeof target,
                  "the unanswered check's wait (auto - named: %.1f ms) in %.1f to %.1f ms, %d ticks; two checks: "
                  "%llu %s (the TI-92's own check alone: %.2f ms; median of %d)",
                  wait * 1e3, shortest * 1e3, longest * 1e3, int(kFamilyProbeTicks),
                  (unsigned long long)found.moved, link.moved_unit, checked.seconds * 1e3, rounds);
    figure(what, found.seconds * 1e3, "ms", target,
           bench::verdict(wait > shortest && wait <= longest && found.moved == 3 * link.head));
  } else {
    // One check and its answer: two heads.
    std::snprintf(target, sizeof target,
                  "<= %.0f ms, one ready check: %llu %s (--model %s named: %.2f ms, %llu %s; median of %d)",
                  kOneExchangeSeconds * 1e3, (unsigned long long)found.moved, link.moved_unit, facts.key,
                  checked.seconds * 1e3, (unsigned long long)checked.moved, link.moved_unit, rounds);
    figure(what, found.seconds * 1e3, "ms", target,
           bench::verdict(found.seconds <= kOneExchangeSeconds && found.moved == 2 * link.head));
  }
}

void probes() {
  bench::ByteClock* bytes = nullptr;
  ProbeLink vti{"vti:1", "bytes", 4, {"--vti", "2"}, [&] { bytes = &bench::attach_vti(); },
                [&] { bytes->reset(); }, [&] { return bytes->bytes(); }};
  bench::WireClock* pulls = nullptr;
  const std::string cable = "probe-cable";
  ProbeLink two_wires{"two wires (cable:PATH)", "line pulls", 32, {"cable:" + cable},
                      [&] {
                        std::string error;
                        auto device = ports::CableDevice::open(cable, error);
                        if (!device) fail("cable: " + error);
                        auto clock = std::make_unique<bench::WireClock>(std::move(device));
                        pulls = clock.get();
                        bench::attach(std::move(clock));
                      },
                      [&] { pulls->reset(); }, [&] { return pulls->bit_writes(); }};
  for (ProbeLink* link : {&vti, &two_wires}) {
    for (const ModelLinkFacts& facts : link_models()) {
      unlink(cable.c_str());
      probe_model(facts.model, *link);
    }
  }
  unlink(cable.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--models") == 0) {
    for (const ModelLinkFacts& facts : link_models()) std::printf("%s\n", facts.key);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--probe-ticks") == 0) {
    std::printf("%d\n", int(kFamilyProbeTicks));
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--family") == 0) {
    for (CalculatorModel model : bench::family_models()) std::printf("%s\n", link_facts(model).key);
    return 0;
  }
  const std::optional<CalculatorModel> model =
      argc == 3 && std::strcmp(argv[1], "vti") == 0 ? model_named(argv[2]) : std::nullopt;
  const bool probe = argc == 2 && std::strcmp(argv[1], "probe") == 0;
  if (!model && !probe) {
    std::fprintf(stderr, "usage: unshare -i %s --models | --family | --probe-ticks | vti MODEL | probe\n", argv[0]);
    return 2;
  }
  platform::boot();
  platform::headless::set_key_wait_limit(std::chrono::milliseconds(120'000));
  const std::string directory = bench::enter_temp_directory("calcwire-bench-models");
  calibrate_delay();
  if (model) {
    transfers_on_vti(*model);
  } else {
    probes();
  }
  const std::string clean = "rm -rf '" + directory + "'";
  return std::system(clean.c_str()) == 0 ? 0 : 1;
}
