// The process-wide hold on the terminal: raw mode, the strings that enter and
// leave the program's screen, and the signal handlers that give the terminal
// back from any exit. Everything a handler needs is prepared here in advance,
// so that the handlers only call write(), tcsetattr() and raise().
//
// Exit status on a signal: the terminal is restored and the signal raised
// again with its earlier disposition (normally the default), so the process
// ends killed by that signal and the shell reports 128 + its number. A signal
// that was ignored when the program started (SIGHUP under nohup) stays ignored.
#pragma once

#include <string>

namespace platform::terminal::tty {

struct Sequences {
  std::string enter;  // sent on taking the terminal and after a stop
  std::string leave;  // gives the screen back as it was before
  std::string reset;  // attributes, wrap and cursor back, without clearing
};

// Saves the terminal's modes, puts it into raw mode (Ctrl-C, Ctrl-Z and
// Ctrl-S arrive as keys), sends `enter`, installs the handlers and the atexit
// fallback. On failure returns false with a one-line reason.
bool take(int input_fd, int output_fd, const Sequences& sequences, std::string& error);

// Normal end: sends `leave` and restores the saved modes. Safe to repeat.
void give_back();

// Out-of-memory end: restores the modes and sends only `reset` and the cursor
// position set last, so that what is drawn stays in view. Uses nothing a
// signal handler could not.
void give_back_keep_screen();

// Where the cursor goes when the screen is kept (0-based cell).
void set_keep_screen_cursor(int x, int y);

// True while the program holds the terminal.
bool held();

// The read end of the self-pipe that the SIGWINCH and SIGCONT handlers write
// to; poll it beside the input.
int wake_fd();

struct Events {
  bool resized = false;
  bool continued = false;  // the terminal was taken again after a stop
};
// Reads what the handlers reported since the last call.
Events take_events();

// The terminal hung up (input closed): give it back and end as SIGHUP would.
[[noreturn]] void hang_up();

}  // namespace platform::terminal::tty
