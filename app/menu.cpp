#include "app/menu.h"

#include <initializer_list>

#include "userint/userint.h"

namespace {

char kSend[] = "Send a group file";
char kReceive[] = "Receive a group file";
char kScreenShot[] = "Screen shot";
char kConfiguration[] = "Program configuration";
char kQuit[] = "Quit";

}  // namespace

void main_menu(const MenuJobs& jobs) {
  TWin menuwin(20, 8, 60, 16, 2, 2, 1, MENUS);
  menuwin.NoShadow();
  menuwin.SetTitle("Calcwire main menu", 1);
  menuwin.Draw();

  list<char*> entries;
  SelectList menu(entries, 21, 11, 59, 15, MENUS, nullptr, nullptr, 0, 0);
  for (char* entry : {kSend, kReceive, kScreenShot, kConfiguration, kQuit}) menu.Add(entry);

  void (*const job[4])() = {jobs.send, jobs.receive, jobs.screen_shot, jobs.configuration};
  for (;;) {
    menuwin.Enable();
    int choice = menu.Doit();
    if (choice >= 0 && choice <= 3) {
      menuwin.Disable();
      if (job[choice]) job[choice]();
      continue;
    }
    if (YesOrNo("Do you really, really, really want to quit this wonderful program?", 1) == 0) break;
  }
  // The list never frees its nodes: the one who built it does.
  while (menu.Size() > 0) menu.Remove(0);
}
