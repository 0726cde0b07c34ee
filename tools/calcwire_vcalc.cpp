// calcwire-vcalc: the virtual TI-92 on a virtual cable file, until SIGINT or
// SIGTERM.
//
//   calcwire-vcalc cable:PATH | --cable PATH  [--echo]
//                  [--receive N [--out FILE]] [--send-bytes FILE]
//
// --echo sends every byte back; --receive takes N bytes (written to FILE, if
// given) before --send-bytes sends a file's bytes. Without a mode the
// calculator waits on the cable, idle.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "vcalc/cable_file.h"
#include "vcalc/cable_line_end.h"
#include "vcalc/cable_runner.h"
#include "vcalc/calculator.h"
#include "vcalc/script.h"

namespace {

std::atomic<bool> g_stop{false};

void on_signal(int) { g_stop.store(true); }

struct Options {
  std::string cable;
  bool echo = false;
  std::size_t receive = 0;
  std::string out;
  std::string send_file;
};

[[noreturn]] void usage(const std::string& problem) {
  std::fprintf(stderr,
               "calcwire-vcalc: %s\n"
               "usage: calcwire-vcalc cable:PATH | --cable PATH [--echo] [--receive N [--out FILE]] "
               "[--send-bytes FILE]\n",
               problem.c_str());
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage(arg + " needs a value");
      return argv[++i];
    };
    if (arg.rfind("cable:", 0) == 0) {
      options.cable = arg.substr(6);
    } else if (arg == "--cable") {
      options.cable = value();
    } else if (arg == "--echo") {
      options.echo = true;
    } else if (arg == "--receive") {
      const std::string n = value();
      char* end = nullptr;
      options.receive = std::strtoull(n.c_str(), &end, 10);
      if (n.empty() || *end != '\0') usage("--receive needs a number of bytes, not " + n);
    } else if (arg == "--out") {
      options.out = value();
    } else if (arg == "--send-bytes") {
      options.send_file = value();
    } else {
      usage("unknown argument " + arg);
    }
  }
  if (options.cable.empty()) usage("no cable file named");
  if (options.echo && (options.receive || !options.send_file.empty())) usage("--echo goes alone");
  return options;
}

std::unique_ptr<vcalc::Script> script_for(const Options& options) {
  auto script = std::make_unique<vcalc::Script>();
  if (options.echo) script->echo(vcalc::Script::kForever);
  if (options.receive) script->receive(options.receive);
  if (!options.send_file.empty()) {
    std::ifstream in(options.send_file, std::ios::binary);
    if (!in) usage("cannot read " + options.send_file);
    script->send({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  }
  return script;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  std::string error;
  auto file = vcalc::CableFile::open(options.cable, error);
  if (!file) {
    std::fprintf(stderr, "calcwire-vcalc: %s\n", error.c_str());
    return 2;
  }
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);

  vcalc::CableLineEnd end(*file);
  vcalc::Calculator calculator(end);
  auto owned = script_for(options);
  const vcalc::Script& script = *owned;
  calculator.set_behaviour(std::move(owned));
  vcalc::run_on_cable(end, calculator, g_stop);

  if (!options.out.empty()) {
    std::ofstream out(options.out, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(script.received().data()),
              static_cast<std::streamsize>(script.received().size()));
  }
  return 0;
}
