// The command line whose heap runs dry as soon as the pause is measured: the
// out-of-memory stop as a command meets it, with a receive's file open.
#include "app/calibrate.h"
#include "cli/command_line.h"
#include "platform/line_console.h"
#include "userint/memhook.h"

namespace {

void choose_console(int argc, char**, char**) {
  if (argc > 1) platform::line_console::choose();
}

__attribute__((section(".preinit_array"), used)) void (*const choose_console_first)(int, char**, char**) = choose_console;

void calibrate_then_run_dry() {
  calibrate_delay();
  FailMemoryAfter(0);
}

}  // namespace

int main(int argc, char** argv) { return cli::run(argc, argv, calibrate_then_run_dry); }
