// The items of a dialog: the base with its drawing and cell saving, labels,
// text fields, pop-up list fields and yes/no fields. Each stands on one row,
// from column x1 up to, not including, column x2.
#include "platform/console.h"
#include "userint/cells.h"
#include "userint/userint.h"

namespace {

const TPalette& Colours(PaletteNames palette) { return Palettes[palette & 7]; }

// Palette backgrounds are stored in the attribute's high nibble.
int Background(char bg) { return static_cast<unsigned char>(bg) >> 4; }
uint8_t Attribute(char fg, char bg) { return static_cast<uint8_t>(fg + bg); }

void WriteAt(int x, int y, const char* text, int fg, int bg) {
  gotoxy(x, y);
  textcolor(fg);
  textbackground(bg);
  cprintf("%s", text);
}

void PaintAttributes(int x1, int x2, int y, uint8_t attribute) {
  for (int x = x1; x < x2; ++x) cells::PutAttr(x, y, attribute);
}

void ClearCells(int x1, int x2, int y, uint8_t attribute) {
  for (int x = x1; x < x2; ++x) cells::PutCell(x, y, 0, attribute);
}

// The item's text in the reverse colours over its whole width: the item has the focus.
void Highlight(const DialogBase& item) {
  const TPalette& c = Colours(item.palette);
  window(1, 1, 80, 25);
  WriteAt(item.x1, item.y, item.text, c.ReverseFG, Background(c.ReverseBG));
  PaintAttributes(item.x1, item.x2, item.y, Attribute(c.ReverseFG, c.ReverseBG));
}

int Width(const DialogBase& item) { return item.x2 > item.x1 ? item.x2 - item.x1 : 0; }

}  // namespace

// ---- DialogBase

DialogBase::DialogBase() : x1(0), x2(0), y(0), text(), palette(ERRORS), saved(nullptr) {}

DialogBase::~DialogBase() {
  DialogBase::Restore();
  FreeMem(saved);
  saved = nullptr;
}

void DialogBase::Create(int nx1, int nx2, int ny, const char* ntext, PaletteNames npalette) {
  x1 = nx1;
  x2 = nx2;
  y = ny;
  text = ntext;
  palette = npalette;
  saved = nullptr;
}

void DialogBase::Create(int nx1, int nx2, int ny, PaletteNames npalette) { Create(nx1, nx2, ny, "", npalette); }

boolean DialogBase::IsSelectable() { return FALSE; }

void DialogBase::Save() {
  FreeMem(saved);  // a second Save replaces the first
  saved = static_cast<char*>(GetMem(2 * static_cast<std::size_t>(Width(*this))));
  char* p = saved;
  for (int x = x1; x < x2; ++x) {
    *p++ = static_cast<char>(cells::GetChar(x, y));
    *p++ = static_cast<char>(cells::GetAttr(x, y));
  }
}

void DialogBase::Restore() {
  if (!saved) return;
  const char* p = saved;
  for (int x = x1; x < x2; ++x) {
    cells::PutChar(x, y, *p++);
    cells::PutAttr(x, y, static_cast<uint8_t>(*p++));
  }
}

void DialogBase::Draw() {
  const TPalette& c = Colours(palette);
  window(1, 1, 80, 25);
  WriteAt(x1, y, text, c.NormalFG, Background(c.NormalBG));
}

int DialogBase::Doit() { return 0; }

void DialogBase::Undraw() { Restore(); }

DialogBase::operator char*() const { return text; }

// ---- PlainText

PlainText::PlainText(int nx1, int nx2, int ny, const char* ntext, PaletteNames npalette) {
  Create(nx1, nx2, ny, ntext, npalette);
}

void PlainText::Draw() {
  const TPalette& c = Colours(palette);
  window(1, 1, 80, 25);
  WriteAt(x1, y, text, c.IntenseFG, Background(c.NormalBG));
}

// ---- TextField

TextField::TextField(int nx1, int nx2, int ny, PaletteNames npalette, const char* nmask, char*& nvictim)
    : mask(nmask), victim(nvictim) {
  Create(nx1, nx2, ny, npalette);
}

boolean TextField::IsSelectable() { return TRUE; }

// The buffer shows in white on black, and the console is left at those colours.
void TextField::Draw() {
  const char* buffer = victim ? victim : "";
  text = buffer;
  DialogBase::Draw();
  WriteAt(x1, y, buffer, 15, 0);
}

// No help line of its own: the dialog's shows while the text is edited.
int TextField::Doit() {
  if (!victim) return DARROW;  // nothing to edit: the focus moves on
  return EditString(victim, x1, y, 15, 0, mask, 0);
}

// ---- SListField

SListField::SListField(int nx1, int nx2, int ny, PaletteNames npalette, SelectList* nslist, TWin* nwin, TWin* ndwin,
                       int nlastchosen, string ntext)
    : slist(nslist), win(nwin), dwin(ndwin), lastchosen(nlastchosen), shoulddraw(0) {
  Create(nx1, nx2, ny, ntext, npalette);
}

void SListField::MakePopup(int stat) { shoulddraw = stat; }
void SListField::SetText(string s) { text = s; }
boolean SListField::IsSelectable() { return TRUE; }
int SListField::GetAnswer() { return lastchosen; }
string SListField::GetText() { return text; }

// Field mode writes at the screen position through the console; the dialog
// has set the full-screen window by the time this runs.
void SListField::Draw() {
  if (shoulddraw) {
    if (slist) slist->Update();
    return;
  }
  const TPalette& c = Colours(palette);
  WriteAt(x1, y, text, c.NormalFG, Background(c.NormalBG));
}

int SListField::Doit() { return shoulddraw ? DoitAsPopup() : DoitAsField(); }

// Runs the list; a chosen entry becomes the text. TRUE when one was chosen.
boolean SListField::RunList() {
  if (win) win->Draw();
  int chosen = slist ? slist->Doit() : -1;
  if (chosen < 0) return FALSE;
  text = slist->Get(chosen);
  lastchosen = chosen;
  return TRUE;
}

int SListField::DoitAsField() {
  const TPalette& c = Colours(palette);
  Highlight(*this);
  PushHelp("<F10> Accept  <ENTER> Edit field  <ESC> Abort  <\x18,\x19> Move");
  char key = CR;  // nothing chosen yet: the pop-up opens at once
  if (lastchosen >= 0) {
    do {
      key = static_cast<char>(ReadKey());
    } while (key != CR && key != ESC && key != UARROW && key != DARROW && key != TAB && key != F10);
  }
  PopHelp();

  uint8_t normal = Attribute(c.NormalFG, c.NormalBG);
  if (key == CR) {
    if (dwin) dwin->Disable();
    RunList();
    if (win) win->Undraw();
    ClearCells(x1, x2, y, normal);
    Draw();
    if (dwin) dwin->Enable();
    return DARROW;
  }
  ClearCells(x1, x2, y, normal);
  Draw();
  return key;
}

// The pop-up stays on the screen and the dialog's window is not touched.
int SListField::DoitAsPopup() {
  window(1, 1, 80, 25);
  return RunList() ? CR : DARROW;
}

// ---- YesNoField

YesNoField::YesNoField(int nx1, int nx2, int ny, PaletteNames npalette, int nstate) : state(nstate) {
  Create(nx1, nx2, ny, nstate == 1 ? "Yes" : (nstate == 0 ? "No " : "   "), npalette);
}

boolean YesNoField::IsSelectable() { return TRUE; }
int YesNoField::GetAnswer() { return state; }

int YesNoField::Doit() {
  const TPalette& c = Colours(palette);
  Highlight(*this);
  PushHelp("<Y> Yes  <N> No  <F10> Accept  <ESC> Abort  <\x18,\x19> Move");
  gotoxy(x1, y);
  char key;
  do {
    key = upcase(static_cast<char>(ReadKey()));
  } while (key != 'Y' && key != 'N' && key != CR && key != ESC && key != F10 && key != TAB && key != UARROW &&
           key != DARROW);
  PopHelp();

  if (key == 'Y') {
    state = 1;
    text = "Yes";
    key = DARROW;
  } else if (key == 'N') {
    state = 0;
    text = "No ";  // three characters, like "Yes"
    key = DARROW;
  }
  PaintAttributes(x1, x2, y, Attribute(c.NormalFG, c.NormalBG));
  Draw();
  return key;
}
