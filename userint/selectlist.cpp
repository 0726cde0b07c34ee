// The select list: texts in a rectangle with scroll marks, a line column, a
// bar on the current item and an optional divider, and the keyboard loop that
// moves the bar. Cells are written directly; the list draws only its rectangle.
#include <cstring>

#include "userint/cells.h"
#include "userint/userint.h"

namespace {

constexpr std::size_t kHelpBufferBytes = 100;
constexpr int kMaskEntries = 80;
constexpr int kMaskCopyLimit = 79;

// The list keeps 0-based coordinates; the cell helpers count from 1.
void PutChar0(int x, int y, char c) { cells::PutChar(x + 1, y + 1, c); }
void PutAttr0(int x, int y, uint8_t attribute) { cells::PutAttr(x + 1, y + 1, attribute); }
void PutCell0(int x, int y, char c, uint8_t attribute) { cells::PutCell(x + 1, y + 1, c, attribute); }
uint8_t GetChar0(int x, int y) { return cells::GetChar(x + 1, y + 1); }
uint8_t GetAttr0(int x, int y) { return cells::GetAttr(x + 1, y + 1); }

void CopyCell0(int from_x, int from_y, int to_x, int to_y) {
  PutCell0(to_x, to_y, static_cast<char>(GetChar0(from_x, from_y)), GetAttr0(from_x, from_y));
}

void Append(char* buffer, const char* part) {
  std::strncat(buffer, part, kHelpBufferBytes - 1 - std::strlen(buffer));
}

}  // namespace

SelectList::SelectList(list<char*> nitems, int nx1, int ny1, int nx2, int ny2, int npalette,
                       SelectListProc nInsProc, SelectListProc nDelProc, int noffset, int ncursory)
    : items(nitems),
      mask(),
      offset(noffset),
      cursory(ncursory),
      x1(nx1 - 1),
      y1(ny1 - 1),
      x2(nx2 - 1),
      y2(ny2 - 1),
      palette(npalette),
      inscur(0),
      divider(0),
      dividerchar(0),
      InsProc(nInsProc),
      DelProc(nDelProc) {
  std::memset(mask, static_cast<char>(NormalColor(npalette)), sizeof mask);
  InsertCursor(0);
}

// ---- The items

void SelectList::Add(char* item) { items.Append(item); }
void SelectList::AddOrdered(char* item) { items.InsertOrdered(item); }
void SelectList::Add(char* item, int position) { items.Insert(item, position); }
void SelectList::Remove(int position) { items.Remove(position); }

// Positions follow the list's rule: below 0 is the first node.
void SelectList::Set(int position, char* item) {
  if (tnode<char*>* node = items.GetNode(position)) node->item = item;
}

char* SelectList::Get(int position) {
  tnode<char*>* node = items.GetNode(position);
  return node ? node->item : nullptr;
}

char* SelectList::operator[](int position) { return Get(position); }
int SelectList::Size() { return items.Size(); }

// ---- Settings

void SelectList::InsertCursor(int stat) { inscur = stat; }

void SelectList::Insert(int pos) {
  if (InsProc) InsProc(pos, this);
}

void SelectList::Delete(int pos) {
  if (DelProc) DelProc(pos, this);
}

void SelectList::SetMask(string nmask) {
  int bytes = nmask.length() + 1;  // with the terminating 0 byte
  if (bytes > kMaskCopyLimit) bytes = kMaskCopyLimit;
  std::memcpy(mask, static_cast<char*>(nmask), static_cast<std::size_t>(bytes));
}

void SelectList::SetMask(char nmask, int pos) {
  if (pos < 0 || pos >= kMaskEntries) return;
  mask[pos] = nmask;
}

void SelectList::SetDivider(char dchar, int pos) {
  dividerchar = dchar;
  divider = pos;
}

// ---- Drawing

int SelectList::Height() const { return y2 - y1 + 1; }

void SelectList::DrawBar(int bx1, int bx2, int by, unsigned char color) {
  for (int x = bx1; x <= bx2; ++x) PutAttr0(x, by, color);
}

void SelectList::DrawBar(int bx1, int bx2, int by) {
  for (int x = bx1; x <= bx2; ++x) {
    int column = x - bx1;
    PutAttr0(x, by, static_cast<uint8_t>(column < kMaskEntries ? mask[column] : mask[kMaskEntries - 1]));
  }
}

void SelectList::WriteDividerAt(int row) {
  if (divider) PutChar0(x1 + divider, row, dividerchar);
}

// Texts are not cut at the right edge: callers keep them within the width.
void SelectList::WriteItem(int pos, int row) {
  const char* text = Get(pos);
  if (text) {
    for (int i = 0; text[i]; ++i) PutChar0(x1 + 2 + i, row, text[i]);
  }
  WriteDividerAt(row);
}

void SelectList::ClearTextColumns(int row) {
  for (int x = x1 + 2; x <= x2; ++x) PutChar0(x, row, 0);
}

// Both marks share one cell in a list of one row; the lower one is written last.
void SelectList::WriteScrollMarks() {
  unsigned char intense = IntenseColor(palette);
  PutCell0(x1, y1, offset > 0 ? UPARROW : 0, intense);
  PutCell0(x1, y2, offset + Height() < Size() ? DOWNARROW : 0, intense);
}

void SelectList::Update() {
  unsigned char intense = IntenseColor(palette);
  for (int y = y1; y <= y2; ++y) {
    PutCell0(x1, y, 0, intense);
    PutCell0(x1 + 1, y, 0, intense);
    for (int x = x1 + 2; x <= x2; ++x) {
      int column = x - x1 - 2;
      PutCell0(x, y, 0, static_cast<uint8_t>(column < kMaskEntries ? mask[column] : mask[kMaskEntries - 1]));
    }
  }
  WriteScrollMarks();
  unsigned char normal = NormalColor(palette);
  for (int y = y1; y <= y2; ++y) PutCell0(x1 + 1, y, SVLINE, normal);
  int shown = Size() - offset;
  for (int row = 0; row < Height() && row < shown; ++row) WriteItem(offset + row, y1 + row);
  for (int y = y1; y <= y2; ++y) WriteDividerAt(y);
}

// The text columns move; the scroll-mark column and the line column stay.
void SelectList::Scrollup() {
  for (int y = y1; y <= y2 - 1; ++y) {
    for (int x = x1 + 2; x <= x2; ++x) CopyCell0(x, y + 1, x, y);
    WriteDividerAt(y);
  }
}

void SelectList::Scrolldown() {
  for (int y = y2 - 1; y >= y1; --y) {
    for (int x = x1 + 2; x <= x2; ++x) CopyCell0(x, y, x, y + 1);
    WriteDividerAt(y);
  }
}

// The chosen entry stays in the intense colour while the caller works.
void SelectList::MarkChosen(int pos, int row) {
  const char* text = Get(pos);
  unsigned char intense = IntenseColor(palette);
  if (text) {
    for (int i = 0; text[i]; ++i) PutCell0(x1 + 2 + i, row, text[i], intense);
  }
  WriteDividerAt(row);
}

// ---- The keyboard loop

int SelectList::Doit() {
  const int height = Height();
  Update();
  for (;;) {
    DrawBar(x1 + 2, x2, y1 + cursory, ReverseColor(palette));

    char* help = static_cast<char*>(GetMem(kHelpBufferBytes));
    if (InsProc) Append(help, "<INS> Add item  ");
    if (DelProc) Append(help, "<DEL> Remove item  ");
    Append(help, "<ENTER> Choose item  ");
    Append(help, "<ESC> Abort  ");
    Append(help, "<\x18,\x19> Move");
    PushHelp(help);
    Cursor(0);
    char key = static_cast<char>(ReadKey());
    Cursor(1);
    PopHelp();
    FreeMem(help);

    DrawBar(x1 + 2, x2, y1 + cursory);

    switch (key) {
      case UARROW:
        if (cursory > 0) {
          --cursory;
        } else if (offset > 0) {
          --offset;
          Scrolldown();
          ClearTextColumns(y1);
          WriteItem(offset, y1);
        }
        WriteScrollMarks();
        break;
      case DARROW:
        if (offset + cursory < Size() + inscur - 1) {
          ++cursory;
          if (cursory > height - 1) {
            cursory = height - 1;
            ++offset;
            Scrollup();
            ClearTextColumns(y2);
            int bottom = offset + height - 1;
            if (bottom == Size()) {
              WriteDividerAt(y2);  // the empty slot
            } else {
              WriteItem(bottom, y2);
            }
          }
        }
        WriteScrollMarks();
        break;
      case INS:
        Insert(offset + cursory);
        Update();
        break;
      case DEL: {
        if (offset + cursory == Size()) break;  // the empty slot
        Delete(offset + cursory);
        int size = Size();
        if (size == 0) {
          offset = 0;
          cursory = 0;
        } else {
          while (offset + cursory > size + inscur - 1) {
            if (cursory > 0) {
              --cursory;
            } else {
              --offset;
            }
          }
        }
        Update();
        break;
      }
      default:
        break;
    }

    if (key == ESC) return -1;
    if (key == CR && offset + cursory < Size()) {
      MarkChosen(offset + cursory, y1 + cursory);
      return offset + cursory;
    }
  }
}
