// `calcwire [OPTIONS] COMMAND [OPERANDS and OPTIONS]` read against the
// commands' tables: a command's options may stand before or after it.
#pragma once

#include "base/result.h"
#include "cli/options.h"

namespace cli {

// The options, or a kUsage error whose message is one line saying why the
// words are not a command line calcwire takes.
base::Result<Options> read_arguments(int argc, char** argv);

}  // namespace cli
