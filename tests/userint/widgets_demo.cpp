// A look at the widgets in a real terminal: a form with a text field, a
// pop-up list field and a yes/no field over the desktop, then a scrolling
// select list with a divider, then what was entered, in an error box.
#include <cstdio>

#include "platform/console.h"
#include "userint/userint.h"

namespace {

struct FormResult {
  int accepted;
  char name[9];
  string port;
  int yes;
};

FormResult ShowForm() {
  FormResult result{0, "        ", string(""), 0};
  char* name = result.name;

  TWin win(10, 7, 70, 15, 2, 2, 1, MENUS);
  win.NoShadow();
  win.SetTitle("Widgets demo: a form", 1);
  win.Draw();

  TWin popup(52, 8, 67, 15, 2, 2, 1, MENUS);
  popup.NoShadow();
  popup.SetTitle(" Port", 1);
  static char lpt1[] = "LPT1:", lpt2[] = "LPT2:", lpt3[] = "LPT3:", lpt4[] = "LPT4:";
  list<char*> ports;
  ports.Append(lpt1);
  ports.Append(lpt2);
  ports.Append(lpt3);
  ports.Append(lpt4);
  SelectList port_list(ports, 53, 11, 66, 14, MENUS, nullptr, nullptr, 0, 0);

  PlainText name_label(12, 25, 10, "      Name:", MENUS);
  PlainText port_label(12, 25, 11, "      Port:", MENUS);
  PlainText yes_label(12, 25, 12, "Keep going:", MENUS);
  PlainText hint(12, 69, 14, "Y/N toggles, ENTER opens the list, F10 accepts", WHITETEXT);
  TextField name_field(24, 33, 10, MENUS, "AAAAAAAA", name);
  SListField port_field(24, 30, 11, MENUS, &port_list, &popup, &win, -1, "LPT1:");
  port_field.MakePopup(0);
  YesNoField yes_field(24, 28, 12, MENUS, 1);

  Dialog dialog(11, 9, 69, 14, MENUS);
  dialog.AddItem(&name_label);
  dialog.AddItem(&port_label);
  dialog.AddItem(&yes_label);
  dialog.AddItem(&hint);
  dialog.AddItem(&name_field);
  dialog.AddItem(&port_field);
  dialog.AddItem(&yes_field);
  dialog.AddDownKey(TAB);

  result.accepted = dialog.Doit() == 13;
  result.port = port_field.GetText();
  result.yes = yes_field.GetAnswer();
  while (port_list.Size() > 0) port_list.Remove(0);
  return result;
}

int ShowList() {
  TWin win(5, 5, 75, 14, 2, 2, 1, MENUS);
  win.NoShadow();
  win.SetTitle("Widgets demo: a select list", 1);
  win.Draw();
  static char lines[12][60];
  list<char*> items;
  SelectList picker(items, 6, 8, 74, 13, MENUS, nullptr, nullptr, 0, 0);
  picker.SetDivider(SVLINE, 18);
  for (int i = 0; i < 12; ++i) {
    std::snprintf(lines[i], sizeof lines[i], "GROUP%02d.92@      Description of group file %d", 12 - i, 12 - i);
    picker.AddOrdered(lines[i]);
  }
  int chosen = picker.Doit();
  while (picker.Size() > 0) picker.Remove(0);
  return chosen;
}

}  // namespace

int main() {
  FormResult form = ShowForm();
  int chosen = ShowList();
  char what[80];
  std::snprintf(what, sizeof what, "Form %s: name \"%s\", port %s, %s", form.accepted ? "accepted" : "aborted", form.name,
                static_cast<char*>(form.port), form.yes ? "yes" : "no");
  char which[80];
  std::snprintf(which, sizeof which, "List: %s %d", chosen < 0 ? "aborted, result" : "chose line", chosen);
  Error(what, which, "Nothing to worry about: this is the demo's last screen");
  window(1, 1, 80, 25);
  return YesOrNo("Did the widgets look right?", 2) == 1 ? 0 : 1;
}
