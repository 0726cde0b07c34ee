// The command line whose heap runs dry as soon as the pause is measured: the
// out-of-memory stop as a command meets it, with a receive's file open.
#include "cli/command_line.h"
#include "platform/line_console.h"
#include "userint/memhook.h"

// The command's calibration, linked in its place (-Wl,--wrap): measured as
// always, then the heap runs dry.
extern "C" void __real__Z15calibrate_delayv();
extern "C" void __wrap__Z15calibrate_delayv() {
  __real__Z15calibrate_delayv();
  FailMemoryAfter(0);
}

int main(int argc, char** argv) {
  platform::line_console::choose();
  return cli::run(argc, argv);
}
