// Calcwire: start-up, the one-time delay calibration, then the program.
#include "app/calibrate.h"
#include "app/credits.h"
#include "app/startup.h"
#include "link/wire.h"
#include "platform/console.h"
#include "userint/userint.h"

namespace {

// Until the main menu takes its place: what the machine found, and a key to quit.
void show_start_window() {
  TWin win(15, 8, 65, 16, 1, 1, 1, MENUS);
  win.SetTitle("Calcwire", 1);
  win.Draw();
  textcolor(15);
  cprintf(" Port %s at base 0x%03X%s\r\n", portname, lpt_out, lpt_out == 0 ? " (no port)" : "");
  cprintf(" Pause after each bit: %lu loop passes\r\n\n", static_cast<unsigned long>(totaltime));
  textcolor(14);
  cprintf(" Press any key to quit.");
  PushHelp(" Calcwire   any key: quit");
  ReadKey();
  PopHelp();
}

}  // namespace

int main() {
  totaltime = 0;
  show_credits();
  calibrate_delay();
  show_start_window();
  return 0;
}
