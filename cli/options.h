// What the command line says: the command, its operands and its options.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cli {

struct Options {
  std::string command;  // "" for the global --help / --version
  std::vector<std::string> operands;
  std::optional<std::string> port;
  std::optional<std::string> output;       // -o OUT
  std::optional<std::string> description;  // --description TEXT
  std::optional<std::string> folder;       // convert --folder NAME
  std::optional<std::string> comment;      // convert --comment TEXT
  bool quiet = false;
  bool force = false;
  bool help = false;
  bool version = false;
  bool json = false;  // ls --json
};

// Reads argv[1..]. False with one line in `error` when it is not a command
// line of a known command with options it takes.
bool parse_options(int argc, char** argv, Options& options, std::string& error);

}  // namespace cli
