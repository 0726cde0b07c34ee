// "Program configuration": the data directory (the current directory) and
// the parallel port, both for this run only.
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "app/jobs.h"
#include "app/startup.h"
#include "app/trim.h"
#include "link/wire.h"
#include "platform/hardware.h"
#include "userint/userint.h"

namespace {

constexpr int kFieldLength = 59;

char kLpt1[] = "LPT1:";
char kLpt2[] = "LPT2:";
char kLpt3[] = "LPT3:";
char kLpt4[] = "LPT4:";

// The field's text: the directory followed by blanks to the field's width. A
// directory too long for the field is shown by its end, after "...".
void prepare(char* path, const std::string& directory) {
  std::memset(path, ' ', kFieldLength);
  path[kFieldLength] = '\0';
  std::string shown = directory;
  if (shown.size() >= std::size_t(kFieldLength)) shown = "..." + shown.substr(shown.size() - (kFieldLength - 4));
  std::memcpy(path, shown.data(), shown.size());
}

std::string current_directory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

}  // namespace

void configure() {
  char path[64];
  const std::string directory = current_directory();
  prepare(path, directory);
  char untouched[64];  // the field as it opened: accepting it keeps the directory
  std::strcpy(untouched, path);
  trim_trailing_blanks(untouched);
  char* path_text = path;
  static const char kPathMask[] = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
  static const char kLine[] =
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";

  TWin win(2, 9, 79, 16, 2, 2, 1, MENUS);
  win.NoShadow();
  TextField directory_field(19, 49, 12, MENUS, kPathMask, path_text);
  PlainText line(3, 78, 14, kLine, MENUS);
  PlainText hint(3, 39, 15, "              Press <F10> to accept or <ESC> to cancel", WHITETEXT);
  PlainText directory_label(3, 39, 12, "Data directory:", MENUS);
  PlainText port_label(3, 39, 13, "          Port:", MENUS);
  Dialog dialog(16, 11, 59, 15, MENUS);
  TWin popup(26, 10, 41, 17, 2, 2, 1, MENUS);
  popup.NoShadow();
  list<char*> ports;
  SelectList port_list(ports, 27, 13, 40, 16, MENUS, nullptr, nullptr, 0, 0);
  SListField port_field(19, 24, 13, MENUS, &port_list, &popup, &win, -1, string(""));
  port_field.SetText(string(portname));
  popup.SetTitle(" Printer Port", 1);
  port_field.MakePopup(0);

  const uint16_t lpt1 = peek(0x0040, 0x0008);
  const uint16_t lpt2 = peek(0x0040, 0x000A);
  const uint16_t lpt3 = peek(0x0040, 0x000C);
  const uint16_t lpt4 = peek(0x0040, 0x000E);
  if (lpt1) port_list.Add(kLpt1);
  if (lpt2) port_list.Add(kLpt2);
  if (lpt3) port_list.Add(kLpt3);
  if (lpt4) port_list.Add(kLpt4);

  win.SetTitle("Configuration", 1);
  win.Draw();
  dialog.AddItem(&directory_label);
  dialog.AddItem(&port_label);
  dialog.AddItem(&directory_field);
  dialog.AddItem(&port_field);
  dialog.AddItem(&hint);
  dialog.AddItem(&line);
  dialog.AddDownKey(TAB);
  dialog.AddDownKey(CR);

  for (;;) {
    if (dialog.Doit() != 13) break;
    trim_trailing_blanks(path);
    // The field cannot show a long directory whole: left as it opened, it
    // means the directory as it is.
    bool kept = std::strcmp(path, untouched) == 0;
    bool changed = kept ? chdir(directory.c_str()) == 0 : chdir(path) == 0;
    if (!changed) {
      Error("Could not change directory", "The indicated directory does not exist or is invalid",
            "Cannot perform action");
    }
    std::strncpy(portname, static_cast<char*>(port_field.GetText()), sizeof portname - 1);
    portname[sizeof portname - 1] = '\0';
    if (std::strcmp(portname, "LPT1:") == 0) lpt_out = lpt1;
    if (std::strcmp(portname, "LPT2:") == 0) lpt_out = lpt2;
    if (std::strcmp(portname, "LPT3:") == 0) lpt_out = lpt3;
    if (std::strcmp(portname, "LPT4:") == 0) lpt_out = lpt4;
    if (changed) break;
    // Blanks again up to the field's width, so the text can be edited whole.
    std::size_t n = std::strlen(path);
    std::memset(path + n, ' ', kFieldLength - n);
    path[kFieldLength] = '\0';
  }
  // The list never frees its nodes: the one who built it does.
  while (port_list.Size() > 0) port_list.Remove(0);
}
