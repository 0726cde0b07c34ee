// Calcwire: start-up, the one-time delay calibration, then the main menu.
#include "app/calibrate.h"
#include "app/credits.h"
#include "app/jobs.h"
#include "app/menu.h"
#include "link/scrdump.h"
#include "link/wire.h"

int main() {
  totaltime = 0;
  show_credits();
  calibrate_delay();
  main_menu(MenuJobs{SendGroupFile, GetGroupFile, scrdump, configure});
  return 0;
}
