// Calcwire: with no arguments, start-up, the one-time delay calibration, then
// the main menu; with arguments, the command line (cli/).
#include "app/credits.h"
#include "app/jobs.h"
#include "app/menu.h"
#include "cli/command_line.h"
#include "link/calibrate.h"
#include "link/wire.h"
#include "platform/line_console.h"

namespace {

// The machine is built by the first static initialiser that reads the BIOS,
// before main: the choice of its console is made before any of them runs.
void choose_console(int argc, char**, char**) {
  if (argc > 1) platform::line_console::choose();
}

__attribute__((section(".preinit_array"), used)) void (*const choose_console_first)(int, char**, char**) = choose_console;

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return cli::run(argc, argv);
  totaltime = 0;
  show_credits();
  calibrate_delay();
  main_menu(MenuJobs{SendGroupFile, GetGroupFile, scrdump, configure});
  return 0;
}
