// `calcwire send FILE...`: the send job for each file in turn, to a
// calculator waiting in receive mode.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "cli/command_line.h"
#include "cli/jobs.h"
#include "cli/report.h"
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

}  // namespace

int send_command(const Options& options) {
  if (options.operands.empty()) {
    say_error("send takes at least one FILE (calcwire help send)");
    return kUsage;
  }
  if (int opened = open_link(options)) return opened;
  int status = kDone;
  for (const std::string& path : options.operands) {
    report_link_messages(options.quiet);
    std::string name = path;
    int result = sendvar(name.data());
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
