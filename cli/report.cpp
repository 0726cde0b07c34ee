#include "cli/report.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "base/cp437.h"
#include "base/exit_cleanup.h"
#include "cli/progress.h"
#include "link/report.h"
#include "platform/console.h"
#include "platform/line_console.h"

namespace cli {
namespace {

volatile std::sig_atomic_t interrupt_seen = 0;

void on_interrupt(int) {
  interrupt_seen = 1;
  platform::line_console::press_escape();
}

// Ends as the signal would, without a half-written file.
void on_termination(int signal_number) {
  base::exit_cleanup::remove_all();
  _exit(128 + signal_number);
}

class StatusWindowLines final : public report::Listener {
 public:
  void event(const report::Event& event) override {
    if (event.kind == report::EventKind::checksum_error) {
      cprintf("    CHECKSUM ERROR (press a key)\n\r");
      getch();
    } else if (event.kind == report::EventKind::link_lost) {
      cprintf("    LINK ERROR: %s\n\r", event.detail.c_str());
    }
  }
};

}  // namespace

void listen_as_status_window() {
  static StatusWindowLines lines;
  static report::Listening listening(lines);
}

void report_link_messages(bool quiet) {
  platform::line_console::set_line_sink([quiet](std::string_view line) {
    if (quiet || line.find_first_not_of(' ') == std::string_view::npos) return;
    if (line.find("Press a key") != std::string_view::npos) return;
    progress_make_room();
    std::fprintf(stderr, "%s\n", base::cp437_to_utf8(line).c_str());
  });
}

void say_error(const std::string& line) { std::fprintf(stderr, "calcwire: %s\n", line.c_str()); }

void catch_interrupt() {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  action.sa_handler = on_termination;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

bool interrupted() { return interrupt_seen != 0; }

}  // namespace cli
