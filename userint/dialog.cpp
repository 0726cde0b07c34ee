// The dialog: draws its items and moves a focus among the selectable ones,
// each item's answer telling it where to go next, until an accept or an abort.
#include <cstring>

#include "userint/userint.h"

namespace {

// The key code 0, an extended key without a code, counts as being in every set.
bool InSet(char key, const string& set) { return  std::strchr(set, key) != nullptr; }

}  // namespace

Dialog::Dialog(int nx1, int ny1, int nx2, int ny2, PaletteNames npalette)
    : x1(nx1),
      y1(ny1),
      x2(nx2),
      y2(ny2),
      palette(npalette),
      lastplace(0),
      items(),
      downkeys(DARROW),
      upkeys(UARROW),
      abortkeys(ESC),
      donekeys(F10),
      lats(FALSE) {}

Dialog::~Dialog() {
  while (items.head) items.Remove(0);
}

void Dialog::AddItem(DialogBase* nitem) { items.Append(nitem); }
void Dialog::AddDownKey(char nkey) { downkeys += nkey; }
void Dialog::AddUpKey(char nkey) { upkeys += nkey; }
void Dialog::AddAbortKey(char nkey) { abortkeys += nkey; }
void Dialog::AddDoneKey(char nkey) { donekeys += nkey; }

int Dialog::Doit() {
  const int top = items.Size();
  bool any_selectable = false;
  for (int i = 0; i < top; ++i) {
    DialogBase* item = items[i];
    item->Draw();
    if (item->IsSelectable()) any_selectable = true;
  }
  return any_selectable ? FocusLoop(top) : WaitWithoutFocus();
}

// Nothing can take the focus: only the abort and done keys count.
int Dialog::WaitWithoutFocus() {
  char key;
  do {
    key = static_cast<char>(ReadKey());
  } while (!InSet(key, abortkeys) && !InSet(key, donekeys));
  if (InSet(key, abortkeys)) key = ESC;
  if (InSet(key, donekeys)) key = CR;
  return key == ESC ? -1 : 0;
}

// The next selectable item from `from`, `step` (1 or -1) at a time, round the ends.
int Dialog::StepToSelectable(int from, int step, int top) {
  int current = from;
  do {
    current = (current + step + top) % top;
  } while (!items[current]->IsSelectable());
  return current;
}

int Dialog::FocusLoop(int top) {
  string help("<");
  help += KeyName(donekeys[0]);
  help += "> Accept  <";
  help += KeyName(abortkeys[0]);
  help += "> Abort  <\x18,\x19> Move";
  PushHelp(help);

  int current = (lastplace >= 0 && lastplace < top) ? lastplace : 0;
  char key = DARROW;
  do {
    DialogBase* thisone = items[current];
    // A label is not run; it is met only when the last run ended on one, and
    // the focus then moves down from it.
    if (thisone->IsSelectable()) key = static_cast<char>(thisone->Doit() & 0xFF);

    if (key == TAB) key = DARROW;
    if (key == CR) {
      if (current == top - 1) {
        PopHelp();
        return 13;  // accepted in the last item; lastplace stays
      }
      key = DARROW;
    }
    if (InSet(key, downkeys)) key = DARROW;
    if (InSet(key, upkeys)) key = UARROW;
    if (InSet(key, abortkeys)) key = ESC;
    if (InSet(key, donekeys)) key = CR;

    if (key == DARROW) {
      thisone->Draw();
      current = StepToSelectable(current, 1, top);
    } else if (key == UARROW) {
      thisone->Draw();
      current = StepToSelectable(current, -1, top);
    }
  } while (key == UARROW || key == DARROW || key == -1);

  PopHelp();
  lastplace = current;
  return key;
}
