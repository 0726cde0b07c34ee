#include "cli/command_line.h"

#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/jobs.h"
#include "cli/options.h"
#include "cli/port.h"
#include "cli/report.h"

#ifndef CALCWIRE_VERSION
#define CALCWIRE_VERSION "unknown"
#endif

namespace cli {

int ports_command(const Options& options) {
  if (!options.operands.empty()) {
    say_error("ports takes nothing (calcwire help ports)");
    return kUsage;
  }
  return list_ports();
}

namespace {

int help_command(const Options& options) {
  if (options.operands.size() != 1) {
    std::fputs(overall_usage().c_str(), stdout);
    return options.operands.empty() ? kDone : kUsage;
  }
  const Command* command = find_command(options.operands[0]);
  if (!command || !command->run) {
    say_error("\"" + options.operands[0] + "\" is no command (calcwire --help lists them)");
    return kUsage;
  }
  std::fputs(command_usage(*command).c_str(), stdout);
  return kDone;
}

}  // namespace

int run(int argc, char** argv) {
  Options options;
  std::string error;
  if (!parse_options(argc, argv, options, error)) {
    say_error(error);
    return kUsage;
  }
  if (options.version) {
    std::printf("calcwire %s\n", CALCWIRE_VERSION);
    return kDone;
  }
  if (options.command.empty()) {
    std::fputs(overall_usage().c_str(), stdout);
    return kDone;
  }
  const Command* command = find_command(options.command);
  if (!command->run) return help_command(options);
  if (options.help) {
    std::fputs(command_usage(*command).c_str(), stdout);
    return kDone;
  }
  return command->run(options);
}

}  // namespace cli
