#include "platform/terminal/tty_control.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/exit_cleanup.h"

namespace platform::terminal::tty {
namespace {

struct Buffer {
  char bytes[512] = {};
  size_t length = 0;
  void set(const std::string& text) {
    length = text.size() < sizeof bytes ? text.size() : sizeof bytes;
    std::memcpy(bytes, text.data(), length);
  }
};

// The signals after which the process ends; the terminal goes back first.
constexpr int kTerminating[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kOthers[] = {SIGTSTP, SIGCONT, SIGWINCH};

struct State {
  volatile sig_atomic_t held = 0;       // raw mode and the program's screen are on
  volatile sig_atomic_t suspended = 0;  // given back for a stop, to be taken again
  int input_fd = -1;
  int output_fd = -1;
  termios saved{};
  termios raw{};
  Buffer enter, leave, reset, keep_cursor;
  int pipe_read = -1, pipe_write = -1;
  bool installed = false;
  bool atexit_registered = false;
  struct sigaction previous[NSIG] = {};
};

// Constant-initialised: the display may be started by a static initialiser
// of another file, before any dynamic initialisation here would run.
constinit State state;

void write_all(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, bytes, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the terminal is gone or blocked: nothing more to do here
    }
    bytes += n;
    length -= size_t(n);
  }
}

void send(const Buffer& buffer) { write_all(state.output_fd, buffer.bytes, buffer.length); }

// Handler-safe: write(), tcsetattr() and tcflush() only. Keys typed for the
// program are dropped rather than left for the shell.
void release(bool keep_screen) {
  if (!state.held) return;
  state.held = 0;
  if (keep_screen) {
    send(state.reset);
    send(state.keep_cursor);
  } else {
    send(state.leave);
  }
  tcsetattr(state.input_fd, TCSANOW, &state.saved);
  tcflush(state.input_fd, TCIFLUSH);
}

void notify(char what) {
  if (state.pipe_write < 0) return;
  ssize_t ignored = write(state.pipe_write, &what, 1);  // a full pipe already holds the news
  (void)ignored;
}

void raise_again(int signo) {
  sigaction(signo, &state.previous[signo], nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signo);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signo);
}

void on_terminating_signal(int signo) {
  int saved_errno = errno;
  base::exit_cleanup::remove_all();
  release(false);
  raise_again(signo);
  // Only reached if the earlier disposition does not end the process.
  errno = saved_errno;
}

// Raw mode and the program's screen again, and a full repaint. Only the
// foreground may set the modes; a job continued in the background takes the
// terminal when it is brought to the foreground (another SIGCONT).
void take_again() {
  if (tcgetpgrp(state.input_fd) != getpgrp()) return;
  tcsetattr(state.input_fd, TCSANOW, &state.raw);
  send(state.enter);
  state.suspended = 0;
  state.held = 1;
  notify('C');
}

void on_continue(int) {
  int saved_errno = errno;
  if (state.suspended || state.held) take_again();
  errno = saved_errno;
}

void on_stop(int) {
  int saved_errno = errno;
  if (state.held) {
    release(false);
    state.suspended = 1;
  }
  struct sigaction stop_default {};
  stop_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_default.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop_default, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT, whose handler takes the terminal again
  sigaction(SIGTSTP, &ours, nullptr);
  // In an orphaned process group the stop is discarded and no SIGCONT comes.
  if (state.suspended) take_again();
  errno = saved_errno;
}

void on_resize(int) {
  int saved_errno = errno;
  notify('W');
  errno = saved_errno;
}

void install(int signo, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signo, nullptr, &state.previous[signo]);
  if (state.previous[signo].sa_handler == SIG_IGN && signo != SIGWINCH && signo != SIGCONT) return;
  sigaction(signo, &action, nullptr);
}

void install_handlers() {
  if (state.installed) return;
  for (int signo : kTerminating) install(signo, on_terminating_signal);
  install(SIGTSTP, on_stop);
  install(SIGCONT, on_continue);
  install(SIGWINCH, on_resize);
  state.installed = true;
}

void remove_handlers() {
  if (!state.installed) return;
  for (int signo : kTerminating) sigaction(signo, &state.previous[signo], nullptr);
  for (int signo : kOthers) sigaction(signo, &state.previous[signo], nullptr);
  state.installed = false;
}

void at_exit() {
  // A path that forgot stop(): the terminal still goes back.
  release(false);
}

bool open_pipe() {
  if (state.pipe_read >= 0) return true;
  int fds[2];
  if (pipe(fds) != 0) return false;
  for (int fd : fds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  state.pipe_read = fds[0];
  state.pipe_write = fds[1];
  return true;
}

termios raw_modes(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~tcflag_t(OPOST);
  raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

bool take(int input_fd, int output_fd, const Sequences& sequences, std::string& error) {
  if (state.held) return true;
  if (tcgetattr(input_fd, &state.saved) != 0) {
    error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return false;
  }
  if (!open_pipe()) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  state.input_fd = input_fd;
  state.output_fd = output_fd;
  state.raw = raw_modes(state.saved);
  state.enter.set(sequences.enter);
  state.leave.set(sequences.leave);
  state.reset.set(sequences.reset);
  state.keep_cursor.length = 0;
  install_handlers();
  if (!state.atexit_registered) {
    std::atexit(at_exit);
    state.atexit_registered = true;
  }
  if (tcsetattr(input_fd, TCSANOW, &state.raw) != 0) {
    error = std::string("cannot put the terminal into raw mode: ") + std::strerror(errno);
    remove_handlers();
    return false;
  }
  send(state.enter);
  state.held = 1;
  return true;
}

void give_back() {
  release(false);
  state.suspended = 0;
  remove_handlers();
}

void give_back_keep_screen() {
  release(true);
  state.suspended = 0;
  remove_handlers();
}

void set_keep_screen_cursor(int x, int y) {
  // Formatted before it is needed: the keep-screen stop only writes it.
  char buffer[32];
  int length = std::snprintf(buffer, sizeof buffer, "\x1b[%d;%dH", y + 1, x + 1);
  Buffer& cursor = state.keep_cursor;
  cursor.length = 0;
  if (length > 0 && size_t(length) < sizeof cursor.bytes) {
    std::memcpy(cursor.bytes, buffer, size_t(length));
    cursor.length = size_t(length);
  }
}

bool held() { return state.held; }

int wake_fd() { return state.pipe_read; }

Events take_events() {
  Events events;
  char bytes[64];
  ssize_t n;
  while (state.pipe_read >= 0 && (n = read(state.pipe_read, bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (bytes[i] == 'W') events.resized = true;
      if (bytes[i] == 'C') events.continued = true;
    }
  }
  return events;
}

void hang_up() {
  base::exit_cleanup::remove_all();
  give_back();
  std::signal(SIGHUP, SIG_DFL);
  raise(SIGHUP);
  _exit(128 + SIGHUP);
}

}  // namespace platform::terminal::tty
