// `calcwire send FILE...`: the link's send of each file in turn, to a
// calculator waiting in receive mode.
#include <string>

#include "cli/command_line.h"
#include "cli/jobs.h"
#include "cli/report.h"
#include "cli/transfer_lines.h"
#include "link/send.h"

namespace cli {

int send_command(const Options& options) {
  if (options.operands.empty()) {
    say_error("send takes at least one FILE (calcwire help send)");
    return kUsage;
  }
  if (int opened = open_link(options)) return opened;
  int status = kDone;
  for (const std::string& path : options.operands) {
    // The send starts at once: a Ctrl-C before it must not start one.
    if (interrupted()) return kInterrupted;
    TransferLines lines(options.quiet, TransferLines::Direction::sending, path);
    const transfer::Result result = send_group_file(path.c_str(), lines);
    switch (result.end.kind) {
      case transfer::End::cannot_open:
        lines.error(path + ": cannot be read: " + result.end.message);
        status = kUsage;
        continue;
      case transfer::End::not_group_file:
        lines.error(path + ": not a group file (.92@) nor a TI-92 variable file (.92g, .92p, ...)");
        status = kUsage;
        continue;
      case transfer::End::aborted:
      case transfer::End::link_lost:
      case transfer::End::checksum_error:
        let_calculator_give_up();
        if (interrupted()) {
          lines.error(path + ": interrupted");
          return kInterrupted;
        }
        lines.error(path + ": the transfer did not complete");
        return kFailed;
      case transfer::End::done:
      case transfer::End::file_failed:  // told as it happened; what went before it went
        break;
    }
    lines.close(sent_line(result, path));
    if (!result.refused.empty() && status == kDone) status = kFailed;
  }
  return status;
}

}  // namespace cli
