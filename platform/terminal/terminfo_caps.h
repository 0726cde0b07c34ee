// What the terminal named by TERM can do, read from terminfo (ncurses), and the
// locale's codeset.
#pragma once

#include <string>

#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/tty_control.h"

namespace platform::terminal {

struct TerminalProfile {
  TerminalCaps caps;
  tty::Sequences sequences;
  bool answers_position = false;  // replies to ESC [ 6 n (used to drain input)
};

// Reads terminfo for TERM on `output_fd`. Fails (one line in `error`) only
// for a terminal that cannot move its cursor; an unknown TERM gets plain ANSI.
bool read_terminal_profile(int output_fd, TerminalProfile& profile, std::string& error);

// True when the locale (LC_ALL, LC_CTYPE, LANG) uses UTF-8.
bool locale_is_utf8();

// Columns and rows, and the cell's pixels where the terminal reports them.
TerminalSize terminal_size(int fd);

}  // namespace platform::terminal
