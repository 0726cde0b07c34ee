#include <sys/stat.h>

#include "cli/command_line.h"
#include "cli/jobs.h"
#include "cli/port.h"
#include "cli/progress.h"
#include "cli/report.h"
#include "files/fetch_conversion.h"
#include "files/send_conversion.h"
#include "link/wire.h"
#include "platform/console.h"

namespace cli {
namespace {

void (*calibrate_pause)() = nullptr;

}  // namespace

void set_calibration(void (*calibrate)()) { calibrate_pause = calibrate; }

int open_link(const Options& options) {
  enable_progress(!options.quiet);
  std::string error;
  if (!attach_port(options.port, error)) {
    say_error(error);
    return kUsage;
  }
  catch_interrupt();
  totaltime = 0;
  if (calibrate_pause) calibrate_pause();
  files::accept_maker_files_for_sending();
  files::accept_maker_files_for_fetching();
  // Ctrl-C while the pause was measured: nothing has moved yet.
  return interrupted() ? kInterrupted : kDone;
}

void let_calculator_give_up() {
  constexpr unsigned kGiveUpMs = 1500;  // the calculator gives up after a second of silence
  delay(kGiveUpMs);
}

bool may_write(const std::string& path, const Options& options) {
  struct stat info {};
  if (options.force || ::lstat(path.c_str(), &info) != 0) return true;
  say_error(path + ": exists; --force replaces it");
  return false;
}

}  // namespace cli
