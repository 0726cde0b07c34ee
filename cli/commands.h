// The commands: for each its operands, its options as rows, its usage and
// what runs it. The rows are the one place an option is declared: the parser
// takes them, and the synopsis and `calcwire help CMD` are written from them.
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"

namespace cli {

struct Command {
  const char* name;
  const char* operands;  // the synopsis's words between the name and the options: "FILE", "IN..."
  const char* summary;   // one line
  const char* notes;     // lines about the operands, each "  ...\n"; may be ""
  std::vector<OptionRow> options;  // its own rows; global_rows() follow them on every command
  const char* example;   // a command line, after "example: "
  int (*run)(const Options& options);
};

const std::vector<Command>& commands();
const Command* find_command(const std::string& name);

// What a command takes: its own rows, then the global ones.
std::vector<const OptionRow*> rows_of(const Command& command);

}  // namespace cli
