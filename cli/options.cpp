#include "cli/options.h"

#include <algorithm>

#include "cli/commands.h"

namespace cli {
namespace {

// Options that take a value, and the field it goes to.
std::optional<std::string>* value_slot(Options& options, const std::string& name) {
  if (name == "--port") return &options.port;
  if (name == "-o") return &options.output;
  if (name == "--description") return &options.description;
  if (name == "--folder") return &options.folder;
  if (name == "--comment") return &options.comment;
  return nullptr;
}

}  // namespace

bool parse_options(int argc, char** argv, Options& options, std::string& error) {
  int i = 1;
  if (i < argc) {
    const std::string first = argv[i];
    if (first == "-h" || first == "--help" || first == "--version") {
      options.help = first != "--version";
      options.version = !options.help;
      if (argc == 2) return true;
      error = first + " takes nothing after it";
      return false;
    }
    if (!first.empty() && first[0] == '-') {
      error = first + ": a command comes first (calcwire --help lists them)";
      return false;
    }
    options.command = first;
    ++i;
  }
  const Command* command = find_command(options.command);
  if (!command) {
    error = "\"" + options.command + "\" is no command (calcwire --help lists them)";
    return false;
  }
  bool operands_only = false;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (operands_only || arg.empty() || arg[0] != '-' || arg == "-") {
      options.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      operands_only = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      options.help = true;
      continue;
    }
    const auto& taken = command->options;
    if (std::find(taken.begin(), taken.end(), arg) == taken.end()) {
      error = options.command + ": " + arg + " is no option of this command (calcwire help " + options.command + ")";
      return false;
    }
    if (arg == "-q") {
      options.quiet = true;
    } else if (arg == "--force") {
      options.force = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (std::optional<std::string>* slot = value_slot(options, arg)) {
      if (i + 1 >= argc) {
        error = options.command + ": " + arg + " needs a value";
        return false;
      }
      *slot = argv[++i];
    }
  }
  return true;
}

}  // namespace cli
