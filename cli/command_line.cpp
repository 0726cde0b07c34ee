#include "cli/command_line.h"

#include <cstdio>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/jobs.h"
#include "cli/port.h"
#include "cli/report.h"
#include "cli/usage.h"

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

int run(int argc, char** argv) {
  const Arguments arguments = read_arguments(argc, argv);
  if (!arguments.error.empty()) {
    say_error(arguments.error);
    return kUsage;
  }
  const Options& options = arguments.options;
  if (options.command.empty()) {
    if (options.version && !options.help) {
      std::printf("calcwire %s\n", CALCWIRE_VERSION);
    } else {
      std::fputs(overall_usage().c_str(), stdout);
    }
    return kDone;
  }
  const Command* command = find_command(options.command);
  if (options.help) {
    std::fputs(command_usage(*command).c_str(), stdout);
    return kDone;
  }
  return command->run(options);
}

}  // namespace cli
