// Calcwire: start-up, the one-time delay calibration, then the program.
#include "app/calibrate.h"
#include "app/startup.h"
#include "link/wire.h"
#include "platform/console.h"
#include "platform/hardware.h"

namespace {

// The first screen, until the credits and the main menu take its place: it
// shows what the machine found and waits for a key.
void show_start_screen() {
  textbackground(1);
  textcolor(15);
  window(1, 1, 80, 25);
  clrscr();
  window(11, 8, 70, 17);
  textbackground(3);
  clrscr();
  textcolor(14);
  cprintf("\r\n  Calcwire\r\n\n");
  textcolor(0);
  cprintf("  Port %s at base 0x%03X", portname, lpt_out);
  if (lpt_out == 0) cprintf(" (no port)");
  cprintf("\r\n");
}

void show_calibration() {
  textcolor(0);
  cprintf("  Pause after each bit: %lu passes of the delay loop\r\n\n", static_cast<unsigned long>(totaltime));
  textcolor(15);
  cprintf("  Press any key to quit.");
}

}  // namespace

int main() {
  totaltime = 0;
  show_start_screen();
  calibrate_delay();
  show_calibration();
  if (getch() == 0) getch();
  textcolor(7);
  textbackground(0);
  window(1, 1, 80, 25);
  clrscr();
  return 0;
}
