// What the terminal can show, as far as the renderers need to know.
#pragma once

#include <string>

namespace platform::terminal {

struct TerminalCaps {
  int colours = 16;          // 0 (monochrome), 8, 16, 256
  bool truecolour = false;   // takes 24-bit SGR colours
  bool blink = true;         // has a blink attribute
  bool utf8 = true;          // the locale's codeset is UTF-8
  std::string cursor_show = "\x1b[?25h";
  std::string cursor_hide = "\x1b[?25l";
  // Sixel images: drawn only where the terminal said it has them (or the user
  // asked for them). Limits are 0 where the terminal did not tell.
  bool sixel = false;
  int sixel_registers = 0;   // colour registers an image may use
  int sixel_max_width = 0;   // largest image in pixels
  int sixel_max_height = 0;
};

struct TerminalSize {
  int columns = 80;
  int rows = 25;
  int cell_width = 0;        // pixels of one character cell, 0 when unknown
  int cell_height = 0;
};

}  // namespace platform::terminal
