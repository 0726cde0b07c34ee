// `calcwire [OPTIONS] COMMAND [OPERANDS and OPTIONS]` read against the
// commands' tables: a command's options may stand before or after it.
#pragma once

#include <string>

#include "cli/options.h"

namespace cli {

struct Arguments {
  Options options;
  std::string error;  // one line when the words are not a command line calcwire takes; "" otherwise
};

Arguments read_arguments(int argc, char** argv);

}  // namespace cli
