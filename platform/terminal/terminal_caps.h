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
};

struct TerminalSize {
  int columns = 80;
  int rows = 25;
};

}  // namespace platform::terminal
