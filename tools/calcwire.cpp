// Calcwire: with no arguments, start-up, the one-time delay calibration, then
// the main menu; with arguments, the command line (cli/).
#include <cstdio>

#include "base/standard_streams.h"
#include "app/credits.h"
#include "app/jobs.h"
#include "app/menu.h"
#include "cli/command_line.h"
#include "link/calibrate.h"
#include "link/wire.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "platform/line_console.h"
#include "ports/slots.h"

int main(int argc, char** argv) {
  base::open_missing_standard_streams();
  // The toolkit's static objects have drawn into the machine's memory; nothing
  // has been shown yet, so the console is chosen here.
  if (argc > 1) {
    platform::line_console::choose();
    return cli::run(argc, argv);
  }
  if (const base::Result<void> attached = ports::attach_slots_from_environment(); !attached) {
    std::fprintf(stderr, "calcwire: %s\n", attached.error().message.c_str());
    return 2;
  }
  platform::start_display();
  lpt_out = peek(0x0040, 0x0008);  // LPT1's base, as the BIOS data now holds it
  totaltime = 0;
  show_credits();
  calibrate_delay();
  main_menu(MenuJobs{SendGroupFile, GetGroupFile, scrdump, configure});
  return 0;
}
