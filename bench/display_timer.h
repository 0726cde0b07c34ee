// Times the display a benchmark binary is linked with: every present() and
// read_keys() call, summed. The linker's wrapping of make_display() puts the
// timer around whichever display the machine builds, so the program itself is
// unchanged.
#pragma once

#include <cstdint>

namespace bench {

// Nanoseconds spent inside the display so far. It only grows; read it at two
// moments for a span.
uint64_t display_nanoseconds();

}  // namespace bench
