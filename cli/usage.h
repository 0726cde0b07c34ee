// The usage texts, written from the commands' tables of options.
#pragma once

#include <string>
#include <vector>

#include "cli/commands.h"

namespace cli {

// The text of `calcwire --help`.
std::string overall_usage();
// The text of `calcwire help CMD` and `calcwire CMD --help`.
std::string command_usage(const Command& command);

}  // namespace cli
