// `calcwire convert IN... -o OUT`: the conversion calcwire-convert runs, with
// an existing OUT file kept unless --force.
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/jobs.h"
#include "cli/report.h"
#include "tools/convert_command.h"

namespace cli {

int convert_command(const Options& options) {
  if (options.operands.empty() || !options.output) {
    say_error("convert takes IN... -o OUT (calcwire help convert)");
    return kUsage;
  }
  std::error_code unseen;
  const std::string& out = *options.output;
  const bool to_directory = out.back() == '/' || std::filesystem::is_directory(out, unseen);
  if (!to_directory && !may_write(out, options)) return kUsage;

  std::vector<std::string> words = {"calcwire convert"};
  words.insert(words.end(), options.operands.begin(), options.operands.end());
  words.insert(words.end(), options.passed_on.begin(), options.passed_on.end());
  words.push_back("-o");
  words.push_back(out);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return run_convert(int(words.size()), argv.data(), "calcwire");
}

}  // namespace cli
