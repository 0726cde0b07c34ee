#include "platform/terminal/terminfo_caps.h"

#include <curses.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <term.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform::terminal {
namespace {

std::string capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Terminals whose terminfo entry claims 8 colours but which show the bright
// ones too (xterm's basic entry, and the multiplexers that pass them on).
bool has_bright_colours(std::string_view term) {
  return starts_with(term, "xterm") || starts_with(term, "screen") || starts_with(term, "tmux");
}

}  // namespace

bool locale_is_utf8() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t(0));
  if (locale == locale_t(0)) return false;
  const char* codeset = nl_langinfo_l(CODESET, locale);
  bool utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  freelocale(locale);
  return utf8;
}

TerminalSize terminal_size(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return TerminalSize{80, 25};
  TerminalSize result{size.ws_col, size.ws_row};
  // Terminals that know their pixels tell them here; the rest leave 0.
  if (size.ws_xpixel >= size.ws_col && size.ws_ypixel >= size.ws_row) {
    result.cell_width = size.ws_xpixel / size.ws_col;
    result.cell_height = size.ws_ypixel / size.ws_row;
  }
  return result;
}

bool read_terminal_profile(int output_fd, TerminalProfile& profile, std::string& error) {
  const char* term_env = std::getenv("TERM");
  std::string term = term_env ? term_env : "";
  if (term.empty() || term == "dumb") {
    error = "the terminal (TERM=" + (term.empty() ? std::string("unset") : term) +
            ") cannot move its cursor; run Calcwire in a terminal such as xterm";
    return false;
  }
  TerminalCaps& caps = profile.caps;
  caps.utf8 = locale_is_utf8();
  const char* colorterm = std::getenv("COLORTERM");
  caps.truecolour = colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);

  std::string enter_screen, leave_screen, wrap_off, wrap_on;
  int status = 0;
  if (setupterm(term.c_str(), output_fd, &status) == OK) {
    if (capability("cup").empty()) {
      error = "the terminal (TERM=" + term + ") cannot move its cursor; run Calcwire in a terminal such as xterm";
      return false;
    }
    int colours = tigetnum("colors");
    caps.colours = colours < 8 ? 0 : colours;
    if (caps.colours == 8 && has_bright_colours(term)) caps.colours = 16;
    caps.blink = !capability("blink").empty();
    enter_screen = capability("smcup");
    leave_screen = capability("rmcup");
    wrap_off = capability("rmam");
    wrap_on = capability("smam");
    if (std::string hide = capability("civis"); !hide.empty()) caps.cursor_hide = hide;
    if (std::string show = capability("cnorm"); !show.empty()) caps.cursor_show = show;
    profile.answers_position = capability("u7") == "\x1b[6n";
  } else {
    // Unknown to terminfo: plain ANSI, which every terminal of today speaks.
    caps.colours = has_bright_colours(term) ? 16 : 8;
    caps.blink = true;
  }
  if (caps.colours == 0) caps.truecolour = false;

  // Autowrap off while the program runs, so that the bottom-right cell can be
  // written on any terminal without scrolling.
  profile.sequences.enter = enter_screen + wrap_off + caps.cursor_hide + "\x1b[0m\x1b[H\x1b[2J";
  profile.sequences.reset = "\x1b[0m" + wrap_on + caps.cursor_show;
  // Without an alternate screen the program's picture is wiped instead.
  profile.sequences.leave =
      profile.sequences.reset + (leave_screen.empty() ? std::string("\x1b[H\x1b[2J") : leave_screen);
  return true;
}

}  // namespace platform::terminal
