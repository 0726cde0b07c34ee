// `calcwire send FILE...`: the send job for each file in turn, to a
// calculator waiting in receive mode.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>
#include <string>

#include "base/read_file.h"
#include "cli/command_line.h"
#include "cli/jobs.h"
#include "cli/progress.h"
#include "cli/report.h"
#include "files/group_conversion.h"
#include "files/ti_file.h"
#include "link/sendvar.h"
#include "link/wire.h"

namespace cli {
namespace {

// Why a file the send could not open cannot be read, in the system's words.
std::string why_unreadable(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  return std::strerror(EACCES);
}

// The bytes a send of the file moves on the wire, as far as it can be told
// beforehand; 0 when the file cannot be read.
uint64_t wire_bytes_of_file(const std::string& path) {
  if (!progress_enabled()) return 0;
  const auto read = base::read_file(path);
  if (!read) return 0;
  const std::vector<uint8_t>& bytes = *read;
  files::GroupContents group;
  std::vector<std::string> problems;
  if (files::is_ti_file(bytes)) {
    files::TiFile file;
    if (!files::read_ti_file(bytes, file, problems)) return 0;
    group = files::ti_to_group(file, files::kDefaultFolder);
  } else if (!files::read_group_file(bytes, group, problems)) {
    return 0;
  }
  uint64_t total = kWireBytesOfEnd;
  for (const files::TiVariable& variable : group.variables) {
    total += wire_bytes_of_variable(variable.name.size(), variable.bytes.size());
  }
  return total;
}

}  // namespace

int send_command(const Options& options) {
  if (options.operands.empty()) {
    say_error("send takes at least one FILE (calcwire help send)");
    return kUsage;
  }
  if (int opened = open_link(options)) return opened;
  int status = kDone;
  for (const std::string& path : options.operands) {
    // The send's ready prompt takes any key, ESC too: a Ctrl-C before it must not start a send.
    if (interrupted()) return kInterrupted;
    report_link_messages(options.quiet);
    std::string name = path;
    progress_begin(wire_bytes_of_file(path));
    int result = sendvar(name.data());
    progress_end();
    if (result == 1) {
      say_error(path + ": cannot be read: " + why_unreadable(path));
      status = kUsage;
      continue;
    }
    if (result == 2) {
      say_error(path + ": not a group file (.92@) nor a TI-92 variable file (.92g, .92p, ...)");
      status = kUsage;
      continue;
    }
    if (abortcode) {
      let_calculator_give_up();
      if (interrupted()) return kInterrupted;
      say_error(path + ": the transfer did not complete");
      return kFailed;
    }
    if (calculator_refused() && status == kDone) status = kFailed;
  }
  return status;
}

}  // namespace cli
