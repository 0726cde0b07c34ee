// The text console: the window, the output position and colours, formatted
// output, and the BIOS teletype behind standard output.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/line_console.h"
#include "platform/machine.h"

int directvideo = 1;

namespace {

using platform::Console;
using platform::Machine;

uint8_t* cell(Machine& m, int column, int row) {  // 1-based screen coordinates
  return &m.text[((row - 1) * platform::kColumns + (column - 1)) * 2];
}

void place_cursor(Machine& m) {
  const Console& c = m.console;
  m.cursor_x = c.left + c.x - 2;
  m.cursor_y = c.top + c.y - 2;
}

void scroll_window_up(Machine& m) {
  Console& c = m.console;
  int width = c.right - c.left + 1;
  for (int row = c.top; row < c.bottom; ++row) std::memmove(cell(m, c.left, row), cell(m, c.left, row + 1), size_t(width) * 2);
  for (int col = c.left; col <= c.right; ++col) {
    uint8_t* p = cell(m, col, c.bottom);
    p[0] = ' ';
    p[1] = c.attribute;
  }
}

void line_down(Machine& m) {
  Console& c = m.console;
  if (c.top + c.y - 1 < c.bottom) {
    ++c.y;
  } else {
    scroll_window_up(m);
  }
}

void put_console_char(Machine& m, uint8_t ch) {
  Console& c = m.console;
  switch (ch) {
    case '\n':
      line_down(m);
      return;
    case '\r':
      c.x = 1;
      return;
    default:
      break;
  }
  uint8_t* p = cell(m, c.left + c.x - 1, c.top + c.y - 1);
  p[0] = ch;
  p[1] = c.attribute;
  if (c.left + c.x - 1 < c.right) {
    ++c.x;
  } else {
    c.x = 1;
    line_down(m);
  }
}

// Formats into a buffer of its own; output longer than the buffer is cut.
int format(char* out, size_t size, const char* fmt, va_list args) {
  int n = std::vsnprintf(out, size, fmt, args);
  if (n < 0) return 0;
  return n < int(size) ? n : int(size) - 1;
}

constexpr size_t kFormatBuffer = 4096;

// BIOS teletype on the graphics screen: 40 x 25 characters, scrolling up.
void put_graphics_char(Machine& m, uint8_t ch) {
  int& x = m.graphics_text_x;
  int& y = m.graphics_text_y;
  auto next_line = [&] {
    if (y < platform::kGraphicsTextRows - 1) {
      ++y;
    } else {
      std::memmove(m.graphics_text, m.graphics_text + platform::kGraphicsTextColumns,
                   size_t(platform::kGraphicsTextColumns) * (platform::kGraphicsTextRows - 1));
      std::memset(m.graphics_text + platform::kGraphicsTextColumns * (platform::kGraphicsTextRows - 1), 0,
                  platform::kGraphicsTextColumns);
    }
  };
  if (ch == '\n') {
    next_line();
    return;
  }
  if (ch == '\r') {
    x = 0;
    return;
  }
  m.graphics_text[y * platform::kGraphicsTextColumns + x] = ch;
  if (++x == platform::kGraphicsTextColumns) {
    x = 0;
    next_line();
  }
}

// BIOS teletype on the text screen: at the hardware cursor, keeping each
// cell's attribute, scrolling the whole screen.
void put_teletype_char(Machine& m, uint8_t ch) {
  auto next_line = [&] {
    if (m.cursor_y < platform::kRows - 1) {
      ++m.cursor_y;
    } else {
      std::memmove(m.text, m.text + platform::kColumns * 2, size_t(platform::kColumns) * (platform::kRows - 1) * 2);
      for (int col = 0; col < platform::kColumns; ++col) m.text[((platform::kRows - 1) * platform::kColumns + col) * 2] = ' ';
    }
  };
  if (ch == '\n') {
    next_line();
    return;
  }
  if (ch == '\r') {
    m.cursor_x = 0;
    return;
  }
  m.text[(m.cursor_y * platform::kColumns + m.cursor_x) * 2] = ch;
  if (++m.cursor_x == platform::kColumns) {
    m.cursor_x = 0;
    next_line();
  }
}

}  // namespace

void window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > platform::kColumns || y2 > platform::kRows || x1 > x2 || y1 > y2) return;
  Machine& m = platform::machine();
  Console& c = m.console;
  c.left = x1;
  c.top = y1;
  c.right = x2;
  c.bottom = y2;
  c.x = c.y = 1;
  place_cursor(m);
}

void gotoxy(int x, int y) {
  Machine& m = platform::machine();
  Console& c = m.console;
  if (x < 1 || y < 1 || x > c.right - c.left + 1 || y > c.bottom - c.top + 1) return;
  c.x = x;
  c.y = y;
  place_cursor(m);
}

int wherex() { return platform::machine().console.x; }
int wherey() { return platform::machine().console.y; }

void textcolor(int color) {
  Console& c = platform::machine().console;
  c.attribute = uint8_t((c.attribute & 0x70) | (color & 0x8F));
}

// Bit 7 of an attribute is the blink bit, which textcolor sets: the
// background takes the colours 0 to 7.
void textbackground(int color) {
  Console& c = platform::machine().console;
  c.attribute = uint8_t((c.attribute & 0x8F) | ((color & 0x07) << 4));
}

int cprintf(const char* fmt, ...) {
  char buffer[kFormatBuffer];
  va_list args;
  va_start(args, fmt);
  int n = format(buffer, sizeof buffer, fmt, args);
  va_end(args);
  Machine& m = platform::machine();
  if (platform::line_console::chosen()) platform::line_console::feed(buffer, n);
  for (int i = 0; i < n; ++i) {
    if (m.video_mode == 0x13 && !directvideo) {
      put_graphics_char(m, uint8_t(buffer[i]));
    } else {
      put_console_char(m, uint8_t(buffer[i]));
    }
  }
  if (m.video_mode != 0x13) place_cursor(m);
  return n;
}

void clrscr() {
  Machine& m = platform::machine();
  Console& c = m.console;
  for (int row = c.top; row <= c.bottom; ++row) {
    for (int col = c.left; col <= c.right; ++col) {
      uint8_t* p = cell(m, col, row);
      p[0] = ' ';
      p[1] = c.attribute;
    }
  }
  c.x = c.y = 1;
  place_cursor(m);
}

int pc_printf(const char* fmt, ...) {
  char buffer[kFormatBuffer];
  va_list args;
  va_start(args, fmt);
  int n = format(buffer, sizeof buffer, fmt, args);
  va_end(args);
  Machine& m = platform::machine();
  for (int i = 0; i < n; ++i) {
    uint8_t ch = uint8_t(buffer[i]);
    if (m.video_mode == 0x13) {
      if (ch == '\n') put_graphics_char(m, '\r');  // the text stream ends a line with CR LF
      put_graphics_char(m, ch);
    } else {
      if (ch == '\n') put_teletype_char(m, '\r');
      put_teletype_char(m, ch);
    }
  }
  if (m.video_mode != 0x13) m.standard_output.append(buffer, size_t(n));
  return n;
}
