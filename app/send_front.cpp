// "Send a group file": every group file of the data directory with its
// description, sorted by name; the chosen one is sent.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/jobs.h"
#include "app/status_lines.h"
#include "app/trim.h"
#include "app/sendvar.h"
#include "files/groupfile.h"
#include "platform/dosdir.h"
#include "userint/userint.h"

namespace {

constexpr int kLineBuffer = 60;
constexpr std::size_t kNameColumns = 17;
constexpr const char* kReadyHelp = "<Any key, ESC too> Start sending  <ESC> Stop, once it runs";

// The line of one group file: its name, blanks to 17 columns, its description
// up to a zero byte. nullptr when the file cannot be opened, is not a regular
// file or holds no whole description.
char* describe(const char* name, list<char*>& deletia) {
  char description[GROUP_DESCRIPTION_LENGTH + 1];
  if (!read_group_description(name, description)) return nullptr;
  char* line = static_cast<char*>(GetMem(kLineBuffer));
  deletia.Prepend(line);  // in no order: it is only released
  std::strcpy(line, name);
  std::size_t n = std::strlen(line);
  while (n < kNameColumns) line[n++] = ' ';
  for (int i = 0; i < GROUP_DESCRIPTION_LENGTH && description[i] != '\0'; ++i) line[n++] = description[i];
  line[n] = '\0';
  return line;
}

}  // namespace

void SendGroupFile() {
  list<char*> deletia;
  list<char*> files;
  TWin win(5, 5, 75, 20, 2, 2, 1, MENUS);
  SelectList picker(files, 6, 8, 74, 19, MENUS, nullptr, nullptr, 0, 0);
  picker.SetDivider(SVLINE, 18);
  win.SetTitle("Select group file to send", 1);
  win.NoShadow();

  // The lines go in from the last in order to the first, so that each ordered
  // insertion stops at the head: a directory of many files costs no walk.
  std::vector<char*> lines;
  FindRecord found;
  for (int done = findfirst("*.92@", &found, 0); done == 0; done = findnext(&found)) {
    if (char* line = describe(found.name, deletia)) lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end(), [](const char* a, const char* b) { return std::strcmp(a, b) > 0; });
  for (char* line : lines) picker.AddOrdered(line);

  win.Draw();
  int choice = picker.Doit();
  if (choice != -1) {
    char filename[13];
    std::strncpy(filename, picker[choice], 12);
    filename[12] = '\0';
    trim_trailing_blanks(filename);
    // The ready prompt takes its key with getch, which leaves the list's help
    // on row 25; there any key, ESC too, starts the send.
    PushHelp(kReadyHelp);
    ShowHelp();
    StatusLines link_lines;
    report::Listening listening(link_lines);
    sendvar(filename);
    PopHelp();
  }
  // Lists never free their nodes: the one who built them does, from the
  // head, where a removal takes no walk.
  for (tnode<char*>* node = deletia.head; node; node = node->next) FreeMem(node->item);
  while (deletia.head) deletia.Remove(0);
  while (picker.items.head) picker.Remove(0);
}
