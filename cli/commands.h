// The commands, their usage texts and what runs them.
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"

namespace cli {

struct Command {
  const char* name;
  const char* synopsis;  // after "calcwire "
  const char* summary;   // one line
  const char* usage;     // the options and an example
  std::vector<std::string> options;  // the options it takes, besides -h/--help
  int (*run)(const Options& options);
};

const std::vector<Command>& commands();
const Command* find_command(const std::string& name);

// The text of `calcwire --help`.
std::string overall_usage();
// The text of `calcwire help CMD` and `calcwire CMD --help`.
std::string command_usage(const Command& command);

}  // namespace cli
