// `calcwire convert IN... -o OUT`: the conversion of files/convert.h, with an
// existing OUT file kept unless --force, and a closing line.
#include <filesystem>
#include <string>

#include "cli/command_line.h"
#include "cli/command_lines.h"
#include "cli/jobs.h"
#include "cli/report.h"
#include "files/convert.h"

namespace cli {

int convert_command(const Options& options) {
  if (options.operands.empty() || !options.output || options.output->empty()) {
    say_error("convert takes IN... -o OUT (calcwire help convert)");
    return kUsage;
  }
  std::error_code unseen;
  const std::string& out = *options.output;
  const bool to_directory = out.back() == '/' || std::filesystem::is_directory(out, unseen);
  if (!to_directory && !may_write(out, options)) return kUsage;

  files::ConvertRequest request;
  request.inputs = options.operands;
  request.output = out;
  if (options.folder) request.folder = *options.folder;
  request.description = options.comment;
  const files::ConvertResult result = files::convert(request);

  CommandLines lines(options.quiet);
  for (const std::string& note : result.notes) lines.error(note);
  if (result.kind == files::ConvertKind::nothing_written) {
    lines.error(result.message);
    return kUsage;
  }
  lines.close("converted " + std::to_string(result.variables) + (result.variables == 1 ? " variable" : " variables") +
              " into " + out);
  return result.kind == files::ConvertKind::converted ? kDone : kFailed;
}

}  // namespace cli
