// Calcwire: start-up, the one-time delay calibration, then the main menu.
#include "app/calibrate.h"
#include "app/credits.h"
#include "app/jobs.h"
#include "app/menu.h"
#include "files/send_conversion.h"
#include "link/scrdump.h"
#include "link/wire.h"

int main() {
  totaltime = 0;
  show_credits();
  calibrate_delay();
  // The picker lists group files only; a send also takes the maker's files by content.
  files::accept_maker_files_for_sending();
  main_menu(MenuJobs{SendGroupFile, GetGroupFile, scrdump, configure});
  return 0;
}
