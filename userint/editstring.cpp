// The line editor: a fixed-width field edited in place under a mask. The
// field never changes its length: inserting pushes the last character out,
// deleting pulls a blank in at the end.
#include <cstdint>
#include <cstring>

#include "platform/console.h"
#include "userint/userint.h"

namespace {

// Longer texts are edited in their first part, so that positions stay well
// inside 16 bits whatever the word moves add.
constexpr std::size_t kLongestField = 32000;

bool Printable(char key) { return key >= 0x20 && key <= 0x7E; }

// The character to store for `key` at a position with mask character `rule`,
// or 0 when the mask refuses it.
char Accepted(char key, char rule) {
  if (!Printable(key)) return 0;
  switch (rule) {
    case 'a':
      return key;
    case 'A':
      return upcase(key);
    case '#':
      return key >= '0' && key <= '9' ? key : 0;
    default:
      return 0;
  }
}

bool EndsTheEdit(char key) {
  return key == CR || key == ESC || key == UARROW || key == DARROW || key == F10 || key == TAB;
}

class Field {
 public:
  Field(char* text, int16_t length) : s_(text), length_(length) {}

  void Insert(int16_t pos, char c) {
    std::memmove(s_ + pos + 1, s_ + pos, static_cast<std::size_t>(length_ - 1 - pos));
    s_[pos] = c;
  }

  void Delete(int16_t pos) {
    std::memmove(s_ + pos, s_ + pos + 1, static_cast<std::size_t>(length_ - 1 - pos));
    s_[length_ - 1] = ' ';
  }

  bool BlankAt(int16_t pos) const { return s_[pos] == ' '; }

 private:
  char* s_;
  int16_t length_;
};

}  // namespace

int EditString(char* s, int x, int y, unsigned char fg, unsigned char bg, const char* mask, int InitX) {
  const int16_t length = static_cast<int16_t>(strnlen(s, kLongestField));
  // Positions past the end of the mask accept nothing.
  const int16_t rules = static_cast<int16_t>(mask ? strnlen(mask, static_cast<std::size_t>(length)) : 0);
  Field field(s, length);
  // An empty field has no character to stand on: the cursor stays at 0 and
  // only the ending keys and the mode toggle do anything.
  auto hold = [length](int16_t pos) -> int16_t {
    if (pos >= length) pos = static_cast<int16_t>(length - 1);
    if (pos < 0) pos = 0;
    return pos;
  };

  int16_t pos = hold(static_cast<int16_t>(InitX < 0 ? 0 : (InitX > length ? length : InitX)));
  bool insert = true;
  textcolor(fg);
  textbackground(bg);

  for (;;) {
    gotoxy(x, y);
    cprintf("%s", s);
    gotoxy(x + pos, y);

    char key = static_cast<char>(ReadKey());

    if (length > 0 && pos < rules) {
      if (char c = Accepted(key, mask[pos])) {
        if (insert) field.Insert(pos, c);
        s[pos] = c;
        key = RARROW;
      }
    }

    if (key == INS || key == CTRLV) {
      insert = !insert;
    } else if (key == LARROW || key == CTRLS) {
      if (pos > 0) --pos;
    } else if (key == RARROW || key == CTRLD) {
      if (pos < length) ++pos;
    } else if (key == DEL || key == CTRLG) {
      if (length > 0) field.Delete(pos);
    } else if (key == BACKSPACE) {
      if (pos > 0) {
        --pos;
        field.Delete(pos);
      }
    } else if (key == CTRLF) {  // word right
      ++pos;
      while (pos < length && !field.BlankAt(pos)) ++pos;
      ++pos;
    } else if (key == CTRLA) {  // word left
      --pos;
      do {
        --pos;
      } while (pos > 0 && !field.BlankAt(pos));
      if (pos > 0) ++pos;
    } else if (key == HOMEKEY) {
      pos = 0;
    } else if (key == ENDKEY) {
      // Behind the last non-blank character; a field of blanks gives index 1.
      pos = length;
      while (pos > 1 && field.BlankAt(static_cast<int16_t>(pos - 1))) --pos;
    }

    pos = hold(pos);
    if (EndsTheEdit(key)) return key;
  }
}
